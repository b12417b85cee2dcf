/*
 * Drives the settings panel of a Form1 started over a temporary program folder and settings store,
 * with fake services in place. Each test changes a panel control, or presses one of the panel's
 * apply zones at a fixed pixel. It then checks three things: the face labels, the form's settings,
 * and the files written. Message boxes are routed into a list rather than shown, so a test can
 * read what the user would have been told. Most tests call openSettings first, because the apply
 * zones act only in settings mode.
 */
#include "common/platform/autostart.h"
#include "common/store/settingsstore.h"
#include "common/text/linefile.h"
#include "desk/start/form1.h"
#include "desk/start/schedulepanel.h"
#include "desk/widget/fontcombo.h"
#include "desk/widget/form2.h"
#include "desk/widget/picturechooser.h"
#include "desk/widget/settingspanel.h"
#include "desk/widget/storedcolour.h"
#include "tests/support/fakes.h"
#include "tests/support/mouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;
using Face = WidgetFace;

namespace {

// Centres of the three apply zones, in pixels of the panel.
const QPointF kPictureZone(200, 140);
// test::press clicks these points on the panel, so if a zone moves in the panel layout, every test
// that presses it must change too.
const QPointF kStartupZone(210, 300);
const QPointF kEventZone(478, 300);

// Members are built in the order they are declared, so the store can use storeDir's path only
// because storeDir comes before it.
class PanelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store{storeDir.path()};
    QStringList messages;
    std::unique_ptr<Form1> form;

    // A muted Mset.txt is written before the first load, so each test starts from default settings
    // with no music.
    void SetUp() override
    {
        DeskSettings s;
        s.mute = 1;
        ASSERT_TRUE(saveMset(s, dir.path()));
        load();
    }

    // Replaces any earlier form, so a test can restart over the same folder and store; the hooks
    // reach only this new form.
    void load(DeskHooks hooks = {})
    {
        form = std::make_unique<Form1>(dir.path(), store, std::move(hooks));
        form->setMessageBox([this](const QString& m) { messages << m; });
        form->Form_Load();
    }

    SettingsPanel& panel() { return form->picture1(); }
    QColor colourOf(Face::Id id) { return form->face()[id]->palette().color(QPalette::WindowText); }
    bool visible(Face::Id id) { return form->face()[id]->isVisibleTo(form.get()); }

    // Enters settings mode and then completes the panel's pending fills, so the lists are filled
    // before any control is read.
    void openSettings()
    {
        form->enterSettingsMode(false);
        panel().finishFills();
    }

    // Stops the calling test if the image cannot be written, so a later check never runs against a
    // missing picture.
    static void savePicture(const QString& path, QColor colour, QSize size = QSize(60, 166))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path));
    }
};

} // namespace

// Each scroll bar position picks one colour. The swatch, caption, stored text and text labels all
// follow at once, without an apply zone. Position 28 gives red, stored as "255", and position 1
// gives black, stored as "0".
TEST_F(PanelTest, ColourBarSetsSwatchCaptionStoredTextAndWidgetAtOnce)
{
    openSettings();
    panel().FlatScrollBar1->setValue(28);
    EXPECT_EQ(panel().Label20->text(), QStringLiteral("界面字体颜色28"));
    EXPECT_EQ(panel().Label20->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(form->settings().textColour, QStringLiteral("255"));
    EXPECT_EQ(colourOf(Face::Label1_0), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(Face::Label6_0), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(Face::Label9), fromStoredColour(kShadowGrey)); // shadows keep their grey

    panel().FlatScrollBar1->setValue(1);
    EXPECT_EQ(form->settings().textColour, QStringLiteral("0"));
    EXPECT_EQ(colourOf(Face::Label7), QColor(0, 0, 0));

    // The last colour is the see-through key: the text goes, the shadows stay.
    panel().FlatScrollBar1->setValue(48);
    // At position 48 the text labels turn fully transparent, while the shadow labels keep their
    // own grey.
    EXPECT_EQ(form->settings().textColour, QStringLiteral("12648447"));
    EXPECT_EQ(colourOf(Face::Label1_0).alpha(), 0);
    EXPECT_EQ(colourOf(Face::Label8), fromStoredColour(kLightGrey));
}

// Opacity takes effect on the companion window straight away. At 50 the alpha is 0.5 × 255 =
// 127.5, which rounds to 128. Only at 100 does the widget take the picture into itself; at any
// other value ownPicture is empty.
TEST_F(PanelTest, OpacityListActsAtOnce)
{
    QPixmap picture(40, 30);
    picture.fill(Qt::blue);
    form->companion().setPicture(picture);
    const auto alpha = [&] { return int(std::lround(form->companion().windowOpacity() * 255)); };
    panel().Combo1->setCurrentText(QStringLiteral("50"));
    EXPECT_EQ(alpha(), 128);
    EXPECT_TRUE(form->ownPicture().isNull());
    panel().Combo1->setCurrentText(QStringLiteral("100"));
    EXPECT_EQ(alpha(), 255);
    EXPECT_EQ(form->ownPicture().size(), picture.size()); // the widget carries the picture itself
    panel().Combo1->setCurrentText(QStringLiteral("70"));
    EXPECT_EQ(alpha(), 178);
    EXPECT_TRUE(form->ownPicture().isNull());
    EXPECT_EQ(form->settings().opacity, QStringLiteral("70"));
    panel().Combo1->setEditText(QStringLiteral("0"));
    EXPECT_EQ(alpha(), 178); // "0" leaves the companion alone
    // A typed value above 100 acts as 100.
    panel().Combo1->setEditText(QStringLiteral("250"));
    EXPECT_EQ(alpha(), 255); // typed beyond the list: clamped
}

// Each toggle and the font change reach the face at once. Clicking Check21 shows the shadow
// labels, and a second click hides them again.
TEST_F(PanelTest, ShadowBoldAndFontActAtOnce)
{
    openSettings();
    panel().Check21->click();
    EXPECT_EQ(form->settings().shadow, 1);
    for (Face::Id id : {Face::Label8, Face::Label9, Face::Label10, Face::Label11, Face::Label12_0, Face::Label13_0})
        EXPECT_TRUE(visible(id)) << id;
    panel().Check21->click();
    for (Face::Id id : {Face::Label8, Face::Label9, Face::Label10, Face::Label11, Face::Label12_0, Face::Label15})
        EXPECT_FALSE(visible(id)) << id;

    panel().Check3->click();
    EXPECT_TRUE(form->face()[Face::Label1_0]->font().bold());
    EXPECT_TRUE(form->face()[Face::Label7]->font().bold());
    panel().Check3->click();
    EXPECT_FALSE(form->face()[Face::Label1_0]->font().bold());

    panel().Combo2->fill();
    panel().Combo2->finishFill();
    // The test stops here if the filled list has no such face, because selecting index -1 would
    // prove nothing.
    const int index = panel().Combo2->findText(QStringLiteral("Noto Sans CJK SC"));
    ASSERT_GE(index, 0);
    panel().Combo2->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, and only activated applies the font, so the
    // signal is emitted by hand.
    emit panel().Combo2->activated(index);
    EXPECT_EQ(form->settings().fontName, QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(form->face()[Face::Label1_0]->font().family(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(form->face()[Face::Label5]->font().family(), QStringLiteral("Noto Sans CJK SC"));
}

// Before a fill, the combo holds only the current face, and the font service has not been called.
// After one fill, it lists the service's names in their given order and still shows the same face.
TEST_F(PanelTest, FontListIsReadOnlyWhenFirstOpenedAndKeepsTheChosenFace)
{
    fakes.fonts.names = {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("黑体"), QStringLiteral("Zed")};
    // The counter is reset so that only calls made by this load and fill are counted.
    fakes.fonts.calls = 0;
    load();
    openSettings();
    EXPECT_EQ(fakes.fonts.calls, 0);
    EXPECT_EQ(panel().Combo2->count(), 1);
    EXPECT_EQ(panel().Combo2->currentText(), QStringLiteral("黑体"));
    panel().Combo2->fill();
    panel().Combo2->finishFill();
    EXPECT_EQ(fakes.fonts.calls, 1);
    QStringList shown;
    for (int i = 0; i < panel().Combo2->count(); ++i)
        shown << panel().Combo2->itemText(i);
    EXPECT_EQ(shown, fakes.fonts.names);
    EXPECT_EQ(panel().Combo2->currentText(), QStringLiteral("黑体"));
}

TEST_F(PanelTest, ZonesActOnlyInSettingsMode)
{
    panel().Checkjy2->setChecked(false);
    panel().Check1_0->setChecked(true);
    // This shows the panel without entering settings mode, so the zone press that follows must
    // leave the unit label and messages unchanged.
    form->Label10_Click(); // the panel up, but the widget in normal mode
    test::press(panel(), kEventZone);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->face()[Face::Label3_0]->text(), QStringLiteral("天"));

    openSettings();
    test::press(panel(), kEventZone);
    // With Checkjy2 off and Check1_0 on, the event zone switches the unit labels from 天 to 岁. It
    // also hides Label4_0 and right-aligns Label1_0.
    EXPECT_EQ(messages, QStringList{QStringLiteral("OK！")});
    EXPECT_EQ(form->face()[Face::Label3_0]->text(), QStringLiteral("岁"));
    EXPECT_EQ(form->face()[Face::Label10]->text(), QStringLiteral("岁"));
    EXPECT_FALSE(visible(Face::Label4_0));
    EXPECT_TRUE(form->face()[Face::Label1_0]->alignment() & Qt::AlignRight);
}

// The date and name typed in the panel appear on the face only after the event zone is pressed.
// Because Checkjy2 is checked, the press also disables the music and clears its address.
TEST_F(PanelTest, EventZoneShowsDateAndNameAndMuteStopsTheMusic)
{
    fakes.music.setEnabled(true);
    fakes.music.setAddress(QStringLiteral("/x/Data/1.mp3"));
    openSettings();
    panel().DTPicker1->setDate(QDate(2018, 1, 2));
    panel().Text2_0->setText(QStringLiteral("考试"));
    panel().Checkjy2->setChecked(true);
    EXPECT_EQ(form->face()[Face::Label7]->text(), QStringLiteral("Tamsel生日")); // not before the zone
    EXPECT_TRUE(fakes.music.isEnabled());
    test::press(panel(), kEventZone);
    EXPECT_EQ(form->face()[Face::Label2_0]->text(), QStringLiteral("2018/1/2"));
    EXPECT_EQ(form->face()[Face::Label7]->text(), QStringLiteral("考试"));
    EXPECT_FALSE(fakes.music.isEnabled());
    EXPECT_EQ(fakes.music.address(), QString());
}

TEST_F(PanelTest, StartupZoneWritesAndRemovesTheAutostartFile)
{
    QTemporaryDir autostartDir;
    platform::XdgAutostart autostart(autostartDir.path());
    // A real XDG autostart writer over a temporary folder is installed as the platform service, so
    // the test can check the .desktop file itself.
    platform::services().autostart = &autostart;
    openSettings();
    panel().Checkkj2->setChecked(true);
    test::press(panel(), kStartupZone);
    // The entry is named after the running executable's base name and points at its absolute path.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString file = autostartDir.filePath(name + QStringLiteral(".desktop"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(autostart.entry(name), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(QDir::isAbsolutePath(autostart.entry(name)));
    EXPECT_EQ(messages.last(), QStringLiteral("OK！"));

    // Unchecking and pressing again removes the file that the first press wrote.
    panel().Checkkj2->setChecked(false);
    test::press(panel(), kStartupZone);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PanelTest, StartupZoneShowsTheJpegBorderWhenBothArePresent)
{
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    // The two files get different colours: red for .jpg and green for .jpeg. The pixel read from
    // the title area then shows which one became the border.
    savePicture(dir.filePath(QStringLiteral("Data/jmbk.jpg")), QColor(200, 0, 0));
    savePicture(dir.filePath(QStringLiteral("Data/jmbk.jpeg")), QColor(0, 160, 0));
    openSettings();
    panel().Checkbk1->setChecked(true);
    test::press(panel(), kStartupZone);
    EXPECT_EQ(messages.last(), QStringLiteral("您将载入程序目录DATA文件夹下的jmbk.jpeg文件作为新的边框！"));
    const QColor title(form->grab().toImage().pixel(100, 12));
    EXPECT_GT(title.green(), 120);
    EXPECT_LT(title.red(), 60);
}

// The setCyclePicture hook records the picture handed to the companion. A .txt file sits among the
// pictures to show that the chooser's pattern filters it out.
TEST_F(PanelTest, PictureZoneWithAndWithoutAChosenFile)
{
    QTemporaryDir pictures;
    savePicture(pictures.filePath(QStringLiteral("海.png")), Qt::cyan, QSize(32, 20));
    savePicture(pictures.filePath(QStringLiteral("b.jpg")), Qt::yellow, QSize(16, 16));
    QFile(pictures.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    QPixmap previous;
    DeskHooks hooks;
    hooks.setCyclePicture = [&](const QPixmap& p) { previous = p; };
    load(hooks);
    openSettings();
    PictureChooser& chooser = panel().chooser();
    chooser.openFolder(pictures.path());
    chooser.finishListing();
    ASSERT_EQ(chooser.File1->count(), 2); // the pattern leaves out other files
    chooser.File1->setCurrentItem(chooser.File1->findItems(QStringLiteral("海.png"), Qt::MatchExactly).front());
    emit chooser.File1->itemClicked(chooser.File1->currentItem());
    EXPECT_FALSE(chooser.Image1->pixmap().isNull()); // previewed

    test::press(panel(), kPictureZone);
    EXPECT_EQ(form->settings().pictureDir, pictures.path() + u'/');
    EXPECT_EQ(form->settings().pictureFile, QStringLiteral("海.png"));
    EXPECT_EQ(form->companion().picture().size(), QSize(32, 20));
    EXPECT_EQ(previous.size(), QSize(32, 20));
    auto lines = text::readGbkLines(dir.filePath(QStringLiteral("Mset.txt")));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(4), pictures.path() + u'/');
    EXPECT_EQ(lines->at(5), QStringLiteral("海.png"));

    // No file selected: the file line empties, so the next start uses the default picture.
    chooser.File1->clearSelection();
    // Both the selection and the current row are cleared, so the chooser has no file at all when
    // the zone is pressed.
    chooser.File1->setCurrentRow(-1);
    test::press(panel(), kPictureZone);
    lines = text::readGbkLines(dir.filePath(QStringLiteral("Mset.txt")));
    EXPECT_EQ(lines->at(5), QString());
    EXPECT_TRUE(form->ownPicture().isNull());
    EXPECT_TRUE(chooser.Image1->pixmap().isNull());
}

// If the second file fails to load, the preview must be left as it was. The unchanged cacheKey
// shows that the pixmap was never replaced.
TEST_F(PanelTest, AFileThatDoesNotLoadKeepsThePreview)
{
    QTemporaryDir pictures;
    savePicture(pictures.filePath(QStringLiteral("a.png")), Qt::cyan, QSize(32, 20));
    QFile broken(pictures.filePath(QStringLiteral("b.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    openSettings();
    PictureChooser& chooser = panel().chooser();
    chooser.openFolder(pictures.path());
    chooser.finishListing();
    chooser.File1->setCurrentRow(0);
    emit chooser.File1->itemClicked(chooser.File1->item(0));
    const qint64 shown = chooser.Image1->pixmap().cacheKey();
    chooser.File1->setCurrentRow(1);
    emit chooser.File1->itemClicked(chooser.File1->item(1));
    EXPECT_EQ(chooser.Image1->pixmap().cacheKey(), shown);
}

// The chooser lists nothing until the panel is opened. It then opens at the saved picture folder
// with the saved file selected.
TEST_F(PanelTest, ChooserStartsAtTheChosenPicturesFolder)
{
    QTemporaryDir pictures;
    savePicture(pictures.filePath(QStringLiteral("a.png")), Qt::cyan, QSize(8, 8));
    savePicture(pictures.filePath(QStringLiteral("c.png")), Qt::cyan, QSize(8, 8));
    DeskSettings s;
    s.pictureDir = pictures.path() + u'/';
    s.pictureFile = QStringLiteral("c.png");
    ASSERT_TRUE(saveMset(s, dir.path()));
    load();
    EXPECT_FALSE(panel().chooser().opened()); // nothing is listed before the panel shows
    openSettings();
    EXPECT_EQ(panel().chooser().folder(), pictures.path());
    EXPECT_EQ(panel().chooser().file(), QStringLiteral("c.png"));
}

// Label11 and Label10 switch between the two panels, and only one of them is visible at a time.
TEST_F(PanelTest, PanelSwitchesOnTheUnitShadows)
{
    openSettings();
    form->Label11_Click();
    EXPECT_TRUE(form->picture2().isVisibleTo(form.get()));
    EXPECT_FALSE(panel().isVisibleTo(form.get()));
    form->Label10_Click();
    EXPECT_TRUE(panel().isVisibleTo(form.get()));
    EXPECT_FALSE(form->picture2().isVisibleTo(form.get()));
}

TEST_F(PanelTest, EverythingSetInThePanelSurvivesAnExitAndAStart)
{
    QTemporaryDir pictures;
    savePicture(pictures.filePath(QStringLiteral("p.png")), Qt::cyan, QSize(8, 8));
    openSettings();
    SettingsPanel& p = panel();
    p.DTPicker1->setDate(QDate(2019, 3, 4));
    p.Text2_0->setText(QStringLiteral("纪念日"));
    p.Checkjy2->setChecked(false);
    p.Check1_0->setChecked(true);
    p.Checkkj2->setChecked(true);
    p.Checkbk1->setChecked(true);
    p.Checkhs2->setChecked(true);
    p.Check1_1->setChecked(true);
    p.Checkddg1->setChecked(true);
    p.Text2_1->setText(QStringLiteral("22:15:00"));
    p.Combo1->setCurrentText(QStringLiteral("40"));
    p.Check21->click();
    p.Check3->click();
    p.Combo2->fill();
    p.Combo2->finishFill();
    p.Combo2->setCurrentIndex(p.Combo2->findText(QStringLiteral("宋体")));
    emit p.Combo2->activated(p.Combo2->currentIndex());
    p.FlatScrollBar1->setValue(14);
    p.chooser().openFolder(pictures.path());
    p.chooser().finishListing();
    p.chooser().File1->setCurrentRow(0);
    test::press(p, kPictureZone);
    const DeskSettings chosen = form->settings();
    // Form_unLoad writes the settings, and the form is destroyed before they are read back, so
    // nothing still held by the form can affect the check.
    ASSERT_TRUE(form->Form_unLoad());
    form.reset();

    DeskSettings back;
    // Store entries are read first, and then Mset.txt over the same settings. This is the same
    // split across two files that saveMset and writeStoreEntries produce.
    readStoreEntries(back, store);
    ASSERT_TRUE(loadMset(back, dir.path()));
    EXPECT_EQ(msetLines(back), msetLines(chosen));
    // These fields are checked one by one because the Mset line comparison does not cover them.
    for (auto field : {&DeskSettings::restoreBackground, &DeskSettings::startWithSystem, &DeskSettings::customBorder,
                       &DeskSettings::calendarMode, &DeskSettings::timedShutdown})
        EXPECT_EQ(back.*field, chosen.*field);
    EXPECT_EQ(back.opacity, QStringLiteral("40"));
    EXPECT_EQ(back.shutdownTime, QStringLiteral("22:15:00"));
    EXPECT_EQ(back.eventName, QStringLiteral("纪念日"));
    EXPECT_EQ(back.eventDate, QDate(2019, 3, 4));
    // Scroll bar position 14 is expected to store this colour number.
    EXPECT_EQ(back.textColour, QString::number(0x008000));
    EXPECT_EQ(back.fontName, QStringLiteral("宋体"));
    EXPECT_EQ(back.pictureFile, QStringLiteral("p.png"));

    // A new start shows the same values in the panel.
    load();
    EXPECT_EQ(panel().Text2_0->text(), QStringLiteral("纪念日"));
    EXPECT_TRUE(panel().Checkddg1->isChecked());
    EXPECT_TRUE(panel().Checkhs2->isChecked());
    // Saved with the panel open, the start comes back to the widget view.
    EXPECT_FALSE(panel().Check1_1->isChecked());
    EXPECT_EQ(panel().Combo1->currentText(), QStringLiteral("40"));
    EXPECT_EQ(panel().FlatScrollBar1->value(), 14);
    EXPECT_EQ(panel().Combo2->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(panel().Text2_1->text(), QStringLiteral("22:15:00"));
}
