/*
 * Tests the countdown widget's settings panel by driving its controls and clicking its apply
 * zones, then checking the widget's labels, its in-memory settings and the files it writes. The
 * fixture saves an Mset file into a temporary program folder and builds the widget on that folder
 * and on a settings store in a second folder. Message boxes are redirected into a string list, so
 * clicks never block on a dialog. Most tests first call openSettings, because the zones only act
 * in settings mode. Persistence tests read back through both readStoreEntries and loadMset, since
 * saved values are split between the store and the Mset file.
 */
#include "common/platform/autostart.h"
#include "common/store/settingsstore.h"
#include "common/text/linefile.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/schedulepanel.h"
#include "desk/widget/fontcombo.h"
#include "desk/widget/companionwindow.h"
#include "desk/widget/picturechooser.h"
#include "desk/widget/settingspanel.h"
#include "desk/widget/storedcolour.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"
#include "tests/support/modalbox.h"
#include "tests/support/mouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QTreeView>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractItemView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;
using Face = WidgetFace;

namespace {

// Centres of the three apply zones, in pixels of the panel.
const QPointF kPictureZone(200, 140);
const QPointF kStartupZone(210, 300);
const QPointF kEventZone(478, 300);

// The fixture gives each test its own program folder, store folder and fake services, and a fresh
// widget built in SetUp.
class PanelTest : public ::testing::Test {
protected:
    // Program folder handed to CountdownWidget; Mset.txt, Data and the picture files live here.
    QTemporaryDir dir;
    // Holds the SettingsStore files, kept apart from the program folder so each test starts with
    // an empty store.
    QTemporaryDir storeDir;
    // Tests set and inspect its fonts, music and autostart members to control and observe the
    // services the widget uses.
    test::FakeServices fakes;
    SettingsStore store{storeDir.path()};
    // Every text the widget would show in a message box, in order; the zone tests check its last
    // entry.
    QStringList messages;
    // Replaced on each load(), so a test that reloads works on a new widget over the same folder
    // and store.
    std::unique_ptr<CountdownWidget> form;

    // Writes an Mset with mute 1 before the first load, so every test starts from a saved file
    // rather than from missing files.
    void SetUp() override
    {
        DeskSettings s;
        s.mute = 1;
        // ASSERT_TRUE in SetUp stops the test before load() if the file could not be written.
        ASSERT_TRUE(saveMset(s, dir.path()));
        load();
    }

    // Optional hooks go to the widget's constructor; PictureZoneWithAndWithoutAChosenFile passes a
    // setCyclePicture hook this way.
    void load(DeskHooks hooks = {})
    {
        form = std::make_unique<CountdownWidget>(dir.path(), store, std::move(hooks));
        // Installed before load() so that any message raised while loading is captured as well.
        form->setMessageBox([this](const QString& m) { messages << m; });
        form->load();
    }

    SettingsPanel& panel() { return form->settingsPanel(); }
    // Reads the WindowText palette colour, the colour a face label's text is drawn in.
    QColor colourOf(Face::Id id) { return form->face()[id]->palette().color(QPalette::WindowText); }
    // isVisibleTo relative to the widget, so the check works although the widget is never shown on
    // screen.
    bool visible(Face::Id id) { return form->face()[id]->isVisibleTo(form.get()); }

    void openSettings()
    {
        // Enters settings mode, then finishFills completes the panel's fills so its controls hold
        // their values before a test reads or changes them.
        form->enterSettingsMode(false);
        panel().finishFills();
    }

    // Writes a one-colour RGB32 image; the file format follows from the extension in path. The
    // ASSERT ends only this helper on failure, not the calling test.
    static void savePicture(const QString& path, QColor colour, QSize size = QSize(60, 166))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(path));
    }
};

} // namespace

// One scroll change updates the swatch caption and colour, the stored colour string and the text
// labels together, while the shadow labels keep their fixed greys.
TEST_F(PanelTest, ColourBarSetsSwatchCaptionStoredTextAndWidgetAtOnce)
{
    openSettings();
    panel().textColourScroll->setValue(28);
    // The caption carries the scroll value, so position 28 reads with the number 28 on its end.
    EXPECT_EQ(panel().colourSwatch->text(), QStringLiteral("界面字体颜色28"));
    EXPECT_EQ(panel().colourSwatch->palette().color(QPalette::Window), QColor(255, 0, 0));
    // Colours are stored as decimal strings: red 255,0,0 is stored as "255" and black as "0".
    EXPECT_EQ(form->settings().textColour, QStringLiteral("255"));
    EXPECT_EQ(colourOf(Face::Number), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(Face::Detail), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(Face::NumberShadow), fromStoredColour(kShadowGrey)); // shadows keep their grey

    panel().textColourScroll->setValue(1);
    EXPECT_EQ(form->settings().textColour, QStringLiteral("0"));
    EXPECT_EQ(colourOf(Face::EventTitle), QColor(0, 0, 0));

    // The last colour is the see-through key: the text goes, the shadows stay.
    panel().textColourScroll->setValue(48);
    EXPECT_EQ(form->settings().textColour, QStringLiteral("12648447"));
    EXPECT_EQ(colourOf(Face::Number).alpha(), 0);
    EXPECT_EQ(colourOf(Face::NumberLightShadow), fromStoredColour(kLightGrey));
}

// Runs without openSettings: the opacity list acts on the companion window in normal mode too.
TEST_F(PanelTest, OpacityListActsAtOnce)
{
    QPixmap picture(40, 30);
    picture.fill(Qt::blue);
    form->companion().setPicture(picture);
    // Converts windowOpacity (0 to 1) to a 0 to 255 alpha with nearest rounding; 100 percent gives
    // 255.
    const auto alpha = [&] { return int(std::lround(form->companion().windowOpacity() * 255)); };
    panel().opacityCombo->setCurrentText(QStringLiteral("50"));
    EXPECT_EQ(alpha(), 128);
    // Below 100 the companion window shows the picture and the widget holds none of its own; at
    // 100 it carries the picture itself.
    EXPECT_TRUE(form->ownPicture().isNull());
    panel().opacityCombo->setCurrentText(QStringLiteral("100"));
    EXPECT_EQ(alpha(), 255);
    EXPECT_EQ(form->ownPicture().size(), picture.size()); // the widget carries the picture itself
    panel().opacityCombo->setCurrentText(QStringLiteral("70"));
    EXPECT_EQ(alpha(), 178);
    EXPECT_TRUE(form->ownPicture().isNull());
    EXPECT_EQ(form->settings().opacity, QStringLiteral("70"));
    // setEditText, unlike setCurrentText, feeds typed text that is not in the list; both "0" and
    // "250" leave the opacity and the setting at 70.
    panel().opacityCombo->setEditText(QStringLiteral("0"));
    EXPECT_EQ(alpha(), 178); // "0" leaves the companion alone
    panel().opacityCombo->setEditText(QStringLiteral("250"));
    EXPECT_EQ(alpha(), 178); // typed beyond the list: refused
    EXPECT_EQ(form->settings().opacity, QStringLiteral("70"));
}

// Invalid text shows a notice at its field and changes nothing; valid text clears the notice;
// closing the panel restores refused fields, so the saved files match the fields.
TEST_F(PanelTest, JunkIsRefusedAtItsFieldAndWhatIsShownIsSaved)
{
    openSettings();
    SettingsPanel& p = panel();
    const auto alpha = [&] { return int(std::lround(form->companion().windowOpacity() * 255)); };
    // True when the notice is shown directly below the field: its top one pixel under the field's
    // bottom and its left edges aligned.
    const auto noticeUnder = [&](QWidget* field) {
        return p.notice->isVisibleTo(&p) && p.notice->geometry().top() == field->geometry().bottom() + 1
            && p.notice->geometry().left() == field->geometry().left();
    };

    p.opacityCombo->setEditText(QStringLiteral("-50"));
    EXPECT_TRUE(noticeUnder(p.opacityCombo));
    EXPECT_EQ(p.notice->text(), QStringLiteral("透明度请填1到100的整数"));
    EXPECT_EQ(alpha(), 178); // the picture stays visible
    EXPECT_EQ(form->settings().opacity, QStringLiteral("70"));
    // Emitting editingFinished stands in for leaving the field, which puts the current setting
    // back into the box.
    emit p.opacityCombo->lineEdit()->editingFinished();
    EXPECT_EQ(p.opacityCombo->currentText(), QStringLiteral("70")); // leaving it shows the setting
    p.opacityCombo->setEditText(QStringLiteral("50"));
    EXPECT_FALSE(p.notice->isVisibleTo(&p));
    EXPECT_EQ(alpha(), 128);

    // An out-of-range time keeps the setting at its default "00:00:00", which editingFinished then
    // shows again.
    p.shutdownTimeBox->setText(QStringLiteral("99:99:99"));
    EXPECT_TRUE(noticeUnder(p.shutdownTimeBox));
    EXPECT_EQ(p.notice->text(), QStringLiteral("关机时间请填00:00:00到23:59:59"));
    EXPECT_EQ(form->settings().shutdownTime, QStringLiteral("00:00:00"));
    emit p.shutdownTimeBox->editingFinished();
    EXPECT_EQ(p.shutdownTimeBox->text(), QStringLiteral("00:00:00"));
    p.shutdownTimeBox->setText(QStringLiteral("22:15:00"));
    EXPECT_FALSE(p.notice->isVisibleTo(&p));

    // The emoji is removed from the text as it is typed; the notice names the removed character.
    p.eventNameBox->setText(QStringLiteral("生日😀快乐"));
    EXPECT_EQ(p.eventNameBox->text(), QStringLiteral("生日快乐")); // never shown, never saved
    // The notice may sit below the name box or directly above it.
    EXPECT_TRUE(noticeUnder(p.eventNameBox) || p.notice->geometry().bottom() == p.eventNameBox->geometry().top() - 1);
    EXPECT_EQ(p.notice->text(), QStringLiteral("“😀”无法保存，已去掉"));

    // A refused text still in its field when the panel closes: the field
    // shows the setting again, and that is what is saved.
    p.opacityCombo->setEditText(QStringLiteral("-5"));
    // Hiding the panel with "-5" still typed puts back the last accepted value, 50.
    p.hide();
    EXPECT_EQ(p.opacityCombo->currentText(), QStringLiteral("50"));
    // unload saves; the read-back merges the store entries and the Mset file into one
    // DeskSettings.
    ASSERT_TRUE(form->unload());
    DeskSettings back;
    readStoreEntries(back, store);
    ASSERT_TRUE(loadMset(back, dir.path()));
    EXPECT_EQ(back.opacity, QStringLiteral("50"));
    EXPECT_EQ(back.shutdownTime, QStringLiteral("22:15:00"));
    EXPECT_EQ(back.eventName, QStringLiteral("生日快乐"));
}

// Shadow, bold and font changes reach the face labels at once, without a zone press.
TEST_F(PanelTest, ShadowBoldAndFontActAtOnce)
{
    openSettings();
    // Each click toggles the check: the first sets shadow to 1 and shows the shadow labels, the
    // second hides them.
    panel().shadowCheck->click();
    EXPECT_EQ(form->settings().shadow, 1);
    for (Face::Id id : { Face::NumberLightShadow, Face::NumberShadow, Face::UnitShadow, Face::LeadWordShadow,
             Face::PrefixShadow, Face::EventTitleShadow })
        EXPECT_TRUE(visible(id)) << id;
    panel().shadowCheck->click();
    for (Face::Id id : { Face::NumberLightShadow, Face::NumberShadow, Face::UnitShadow, Face::LeadWordShadow,
             Face::PrefixShadow, Face::DetailShadow })
        EXPECT_FALSE(visible(id)) << id;

    panel().boldCheck->click();
    EXPECT_TRUE(form->face()[Face::Number]->font().bold());
    EXPECT_TRUE(form->face()[Face::EventTitle]->font().bold());
    panel().boldCheck->click();
    EXPECT_FALSE(form->face()[Face::Number]->font().bold());

    // fill is called before findText, because until it runs the list holds only the current font.
    panel().fontCombo->fill();
    const int index = panel().fontCombo->findText(QStringLiteral("Noto Sans CJK SC"));
    ASSERT_GE(index, 0);
    panel().fontCombo->setCurrentIndex(index);
    // activated is emitted as a user's pick would emit it, and that is what makes the widget take
    // the font.
    emit panel().fontCombo->activated(index);
    EXPECT_EQ(form->settings().fontName, QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(form->face()[Face::Number]->font().family(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(form->face()[Face::Prefix]->font().family(), QStringLiteral("Noto Sans CJK SC"));
}

// The font list starts with only the chosen face and asks the font service nothing; fill asks once
// and keeps the chosen face selected.
TEST_F(PanelTest, FontListIsReadOnlyWhenFirstOpenedAndKeepsTheChosenFace)
{
    // The fake's names include 黑体, which is also the current face, to show it is not listed twice.
    fakes.fonts.names
        = { QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("黑体"), QStringLiteral("Zed") };
    // Reset after SetUp's load so only the calls made by this load and panel are counted.
    fakes.fonts.calls = 0;
    load();
    openSettings();
    EXPECT_EQ(fakes.fonts.calls, 0);
    EXPECT_EQ(panel().fontCombo->count(), 1);
    EXPECT_EQ(panel().fontCombo->currentText(), QStringLiteral("黑体"));
    panel().fontCombo->fill();
    EXPECT_EQ(fakes.fonts.calls, 1);
    QStringList shown;
    for (int i = 0; i < panel().fontCombo->count(); ++i)
        shown << panel().fontCombo->itemText(i);
    // The chosen face comes first, then 宋体, then the fake's names in order with 黑体 left out: five
    // entries from four names plus two design faces.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("黑体"), QStringLiteral("宋体"), QStringLiteral("Arial"),
                                  QStringLiteral("DejaVu Sans"), QStringLiteral("Zed")}));
    EXPECT_EQ(panel().fontCombo->currentText(), QStringLiteral("黑体"));
}

// Opening the drop-down fills the list itself and makes the popup tall enough for its full visible
// row count.
TEST_F(PanelTest, FontListDropsDownWhole)
{
    fakes.fonts.names.clear();
    // Builds 800 names: "Face 000" to "Face 399", each also with a " [urw]" twin.
    for (int i = 0; i < 400; ++i)
        fakes.fonts.names << QStringLiteral("Face %1").arg(i, 3, 10, QLatin1Char('0'))
                          << QStringLiteral("Face %1 [urw]").arg(i, 3, 10, QLatin1Char('0'));
    load();
    openSettings();
    FontCombo& fonts = *panel().fontCombo;
    fonts.showPopup();
    // Everything is there as it drops down: 400 faces once each and the two design faces.
    EXPECT_EQ(fonts.count(), 402);
    EXPECT_EQ(fonts.findText(QStringLiteral("Face 007 [urw]")), -1);
    QWidget* popup = fonts.view()->window();
    ASSERT_TRUE(popup->isVisible());
    const int row = fonts.view()->sizeHintForRow(0);
    // The popup must be at least maxVisibleItems rows high, measured by the first row's size hint.
    EXPECT_GE(popup->height(), row * fonts.maxVisibleItems()) << popup->height() << " px for rows of " << row;
    fonts.hidePopup();
}

// A zone press with the panel shown in normal mode does nothing; after openSettings the same press
// applies the panel and reports "OK！".
TEST_F(PanelTest, ZonesActOnlyInSettingsMode)
{
    panel().muteCheck->setChecked(false);
    panel().ageModeCheck->setChecked(true);
    form->showSettingsPanel(); // the panel up, but the widget in normal mode
    test::press(panel(), kEventZone);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->face()[Face::Unit]->text(), QStringLiteral("天"));

    openSettings();
    test::press(panel(), kEventZone);
    EXPECT_EQ(messages, QStringList{QStringLiteral("OK！")});
    // Age mode switches the unit and its shadow to 岁, hides the lead word and right-aligns the
    // number.
    EXPECT_EQ(form->face()[Face::Unit]->text(), QStringLiteral("岁"));
    EXPECT_EQ(form->face()[Face::UnitShadow]->text(), QStringLiteral("岁"));
    EXPECT_FALSE(visible(Face::LeadWord));
    EXPECT_TRUE(form->face()[Face::Number]->alignment() & Qt::AlignRight);
}

// Date and name reach the face only when the event zone is pressed; in the same press mute
// disables the music and clears its address.
TEST_F(PanelTest, EventZoneShowsDateAndNameAndMuteStopsTheMusic)
{
    fakes.music.setEnabled(true);
    fakes.music.setAddress(QStringLiteral("/x/Data/1.mp3"));
    openSettings();
    panel().eventDatePicker->setDate(QDate(2018, 1, 2));
    panel().eventNameBox->setText(QStringLiteral("考试"));
    panel().muteCheck->setChecked(true);
    EXPECT_EQ(form->face()[Face::EventTitle]->text(), QStringLiteral("Tamsel生日")); // not before the zone
    EXPECT_TRUE(fakes.music.isEnabled());
    test::press(panel(), kEventZone);
    EXPECT_EQ(form->face()[Face::EventDate]->text(), QStringLiteral("2018/1/2"));
    EXPECT_EQ(form->face()[Face::EventTitle]->text(), QStringLiteral("考试"));
    EXPECT_FALSE(fakes.music.isEnabled());
    EXPECT_EQ(fakes.music.address(), QString());
}

// Uses a real XdgAutostart rooted in a temporary folder, installed as the platform autostart
// service.
TEST_F(PanelTest, StartupZoneWritesAndRemovesTheAutostartFile)
{
    QTemporaryDir autostartDir;
    platform::XdgAutostart autostart(autostartDir.path());
    platform::services().autostart = &autostart;
    openSettings();
    panel().startWithSystemCheck->setChecked(true);
    test::press(panel(), kStartupZone);
    // The desktop file is named after the test executable's base name, and its entry holds the
    // absolute executable path.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString file = autostartDir.filePath(name + QStringLiteral(".desktop"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(autostart.entry(name), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(QDir::isAbsolutePath(autostart.entry(name)));
    EXPECT_EQ(messages.last(), QStringLiteral("OK！"));

    // Unticking and pressing the zone again removes the desktop file.
    panel().startWithSystemCheck->setChecked(false);
    test::press(panel(), kStartupZone);
    EXPECT_FALSE(QFile::exists(file));
}

// The startup tick is set from whether an autostart entry exists; unload then writes the store
// value to match the tick.
TEST_F(PanelTest, StartupTickFollowsTheEntryNotTheStoredValue)
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString section = QStringLiteral("form1.Checkkj2");
    // Section and key of the stored startup value, written straight into the store before load.
    store.setValue(kDeskStoreApp, section, QStringLiteral("Value"), QStringLiteral("1"));
    load();
    EXPECT_FALSE(panel().startWithSystemCheck->isChecked()); // the entry is gone

    store.setValue(kDeskStoreApp, section, QStringLiteral("Value"), QStringLiteral("0"));
    // An entry made outside the widget, with the stored value "0", still ticks the box, and unload
    // rewrites the stored value to "1".
    fakes.autostart.entries[name] = QCoreApplication::applicationFilePath();
    load();
    EXPECT_TRUE(panel().startWithSystemCheck->isChecked()); // made outside the program
    ASSERT_TRUE(form->unload());
    EXPECT_EQ(store.value(kDeskStoreApp, section, QStringLiteral("Value")), QStringLiteral("1"));

    // The entry the program makes is listed as in the menu, with its icon.
    fakes.autostart.entries.clear();
    load();
    openSettings();
    panel().startWithSystemCheck->setChecked(true);
    test::press(panel(), kStartupZone);
    // The fake records the last entry written: its name, menu title and icon name.
    EXPECT_EQ(fakes.autostart.last.name, name);
    EXPECT_EQ(fakes.autostart.last.title, QStringLiteral("Tamsel计时器"));
    EXPECT_EQ(fakes.autostart.last.icon, QStringLiteral("tamseldesk"));
}

// With no callback set the widget shows a real dialog, titled with the program name and without
// minimise or maximise buttons.
TEST_F(PanelTest, MessageBoxIsAPlainDialogTitledWithTheProgram)
{
    form->setMessageBox({}); // the real box
    openSettings();
    // tick sets the window caption from the countdown, so the caption and the box title differ.
    form->tick();
    test::SeenBox box;
    // Arranges for the next modal box to be recorded into box and closed, so the press below
    // returns.
    test::closeNextModalBox(box);
    test::press(panel(), kEventZone);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, QStringLiteral("tamseldesk"));
    EXPECT_NE(form->windowTitle(), box.title); // the caption ticks with the countdown
    EXPECT_FALSE(box.flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box.flags & Qt::WindowMaximizeButtonHint);
}

// With both jmbk.jpg (red) and jmbk.jpeg (green) in Data, the startup zone loads the .jpeg file as
// the border.
TEST_F(PanelTest, StartupZoneShowsTheJpegBorderWhenBothArePresent)
{
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    savePicture(dir.filePath(QStringLiteral("Data/jmbk.jpg")), QColor(200, 0, 0));
    savePicture(dir.filePath(QStringLiteral("Data/jmbk.jpeg")), QColor(0, 160, 0));
    openSettings();
    panel().customBorderCheck->setChecked(true);
    test::press(panel(), kStartupZone);
    EXPECT_EQ(messages.last(), QStringLiteral("您将载入程序目录DATA文件夹下的jmbk.jpeg文件作为新的边框！"));
    // Samples one pixel of the grabbed widget inside the border: mostly green, little red.
    const QColor title(form->grab().toImage().pixel(100, 12));
    EXPECT_GT(title.green(), 120);
    EXPECT_LT(title.red(), 60);
}

// The picture zone saves the chosen folder and file; with nothing selected it saves an empty file
// line and drops the picture.
TEST_F(PanelTest, PictureZoneWithAndWithoutAChosenFile)
{
    QTemporaryDir pictures;
    savePicture(pictures.filePath(QStringLiteral("海.png")), Qt::cyan, QSize(32, 20));
    savePicture(pictures.filePath(QStringLiteral("b.jpg")), Qt::yellow, QSize(16, 16));
    // A non-picture file in the folder, which the chooser's name pattern must leave out of the
    // list.
    QFile(pictures.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    QPixmap previous;
    DeskHooks hooks;
    // Records the picture the widget hands to the hook when a picture is applied.
    hooks.setCyclePicture = [&](const QPixmap& p) { previous = p; };
    load(hooks);
    openSettings();
    PictureChooser& chooser = panel().chooser();
    chooser.openFolder(pictures.path());
    // finishListing completes the folder listing so the file list can be read.
    chooser.finishListing();
    ASSERT_EQ(chooser.fileList->count(), 2); // the pattern leaves out other files
    chooser.fileList->setCurrentItem(chooser.fileList->findItems(QStringLiteral("海.png"), Qt::MatchExactly).front());
    // Emits itemClicked as a click would; selecting the row alone is not relied on for the
    // preview.
    emit chooser.fileList->itemClicked(chooser.fileList->currentItem());
    EXPECT_FALSE(chooser.previewLabel->pixmap().isNull()); // previewed

    test::press(panel(), kPictureZone);
    // The saved folder ends with a slash.
    EXPECT_EQ(form->settings().pictureDir, pictures.path() + u'/');
    EXPECT_EQ(form->settings().pictureFile, QStringLiteral("海.png"));
    EXPECT_EQ(form->companion().picture().size(), QSize(32, 20));
    EXPECT_EQ(previous.size(), QSize(32, 20));
    // Reads the Mset file back; at(4) and at(5) are the folder and file lines, counted from zero.
    auto lines = text::readGbkLines(dir.filePath(QStringLiteral("Mset.txt")));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(4), pictures.path() + u'/');
    EXPECT_EQ(lines->at(5), QStringLiteral("海.png"));

    // No file selected: the file line empties, so the next start uses the default picture.
    chooser.fileList->clearSelection();
    chooser.fileList->setCurrentRow(-1);
    test::press(panel(), kPictureZone);
    lines = text::readGbkLines(dir.filePath(QStringLiteral("Mset.txt")));
    EXPECT_EQ(lines->at(5), QString());
    EXPECT_TRUE(form->ownPicture().isNull());
    EXPECT_TRUE(chooser.previewLabel->pixmap().isNull());
}

// Clicking a file that fails to load leaves the previous preview in place; the same pixmap
// cacheKey shows nothing was replaced.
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
    chooser.fileList->setCurrentRow(0);
    emit chooser.fileList->itemClicked(chooser.fileList->item(0));
    const qint64 shown = chooser.previewLabel->pixmap().cacheKey();
    chooser.fileList->setCurrentRow(1);
    emit chooser.fileList->itemClicked(chooser.fileList->item(1));
    EXPECT_EQ(chooser.previewLabel->pixmap().cacheKey(), shown);
}

// The saved folder and file become the chooser's starting point when the panel opens; before that
// nothing is listed.
TEST_F(PanelTest, ChooserStartsAtTheChosenPicturesFolder)
{
    QTemporaryDir pictures;
    savePicture(pictures.filePath(QStringLiteral("a.png")), Qt::cyan, QSize(8, 8));
    savePicture(pictures.filePath(QStringLiteral("c.png")), Qt::cyan, QSize(8, 8));
    DeskSettings s;
    // The setting keeps the trailing slash; folder() returns the path without it.
    s.pictureDir = pictures.path() + u'/';
    s.pictureFile = QStringLiteral("c.png");
    ASSERT_TRUE(saveMset(s, dir.path()));
    load();
    EXPECT_FALSE(panel().chooser().opened()); // nothing is listed before the panel shows
    openSettings();
    EXPECT_EQ(panel().chooser().folder(), pictures.path());
    EXPECT_EQ(panel().chooser().file(), QStringLiteral("c.png"));
}

// Without a saved folder the chooser opens the program's Data folder, shows its path, keeps its
// place when the tree gets focus and picks up new files while keeping the selection.
TEST_F(PanelTest, ChooserStartsInDataShowsItsPathAndFollowsTheFolder)
{
    openSettings();
    PictureChooser& chooser = panel().chooser();
    // cleanPath so the expected path has the same form as the one the chooser reports.
    const QString data = QDir::cleanPath(dir.filePath(QStringLiteral("Data")));
    EXPECT_EQ(chooser.folder(), data);
    EXPECT_EQ(chooser.folderPathLabel->toolTip(), data);
    EXPECT_TRUE(chooser.folderPathLabel->text().endsWith(QStringLiteral("Data")))
        << chooser.folderPathLabel->text().toStdString();

    // The chosen folder's row is in view, its name from the left edge on.
    {
        // The current folder's row must overlap the viewport and start in its left half, so the
        // name is readable.
        const QRect row = chooser.folderTree->visualRect(chooser.folderTree->currentIndex());
        EXPECT_TRUE(chooser.folderTree->viewport()->rect().intersects(row));
        EXPECT_GE(row.left(), 0);
        EXPECT_LT(row.left(), chooser.folderTree->viewport()->width() / 2);
    }

    // The tree taking the focus (a Tab, the window coming to the front)
    // leaves the chooser where it is.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(chooser.folderTree, &focus);
    // settle lets queued events run, so any reaction to the focus has happened before the check.
    test::settle(50);
    EXPECT_EQ(chooser.folder(), data);

    // A picture saved into the folder shows up without leaving it.
    chooser.finishListing();
    chooser.fileList->setCurrentRow(0);
    const QString selected = chooser.file();
    ASSERT_FALSE(selected.isEmpty());
    savePicture(QDir(data).filePath(QStringLiteral("0new.png")), Qt::cyan, QSize(8, 8));
    // Polls, calling finishListing each time, until the newly saved file is listed.
    ASSERT_TRUE(test::waitFor([&] {
        chooser.finishListing();
        return !chooser.fileList->findItems(QStringLiteral("0new.png"), Qt::MatchExactly).isEmpty();
    }));
    EXPECT_EQ(chooser.file(), selected); // still selected
}

// The schedule panel and the settings panel replace one another: showing either one hides the
// other.
TEST_F(PanelTest, PanelSwitchesOnTheUnitShadows)
{
    openSettings();
    form->showSchedulePanel();
    EXPECT_TRUE(form->schedulePanel().isVisibleTo(form.get()));
    EXPECT_FALSE(panel().isVisibleTo(form.get()));
    form->showSettingsPanel();
    EXPECT_TRUE(panel().isVisibleTo(form.get()));
    EXPECT_FALSE(form->schedulePanel().isVisibleTo(form.get()));
}

// Sets every panel value, saves with unload, reads both files back and compares, then loads a new
// widget and checks that the panel shows the values again.
TEST_F(PanelTest, EverythingSetInThePanelSurvivesAnExitAndAStart)
{
    QTemporaryDir pictures;
    savePicture(pictures.filePath(QStringLiteral("p.png")), Qt::cyan, QSize(8, 8));
    openSettings();
    SettingsPanel& p = panel();
    p.eventDatePicker->setDate(QDate(2019, 3, 4));
    p.eventNameBox->setText(QStringLiteral("纪念日"));
    p.muteCheck->setChecked(false);
    p.ageModeCheck->setChecked(true);
    p.startWithSystemCheck->setChecked(true);
    p.customBorderCheck->setChecked(true);
    p.restoreBackgroundCheck->setChecked(true);
    p.calendarModeCheck->setChecked(true);
    p.timedShutdownCheck->setChecked(true);
    p.shutdownTimeBox->setText(QStringLiteral("22:15:00"));
    p.opacityCombo->setCurrentText(QStringLiteral("40"));
    p.shadowCheck->click();
    p.boldCheck->click();
    p.fontCombo->fill();
    // 宋体 is one of the design faces that fill always adds, so findText finds it.
    p.fontCombo->setCurrentIndex(p.fontCombo->findText(QStringLiteral("宋体")));
    emit p.fontCombo->activated(p.fontCombo->currentIndex());
    // Scroll position 14 is stored as the decimal form of 0x008000, checked below.
    p.textColourScroll->setValue(14);
    p.chooser().openFolder(pictures.path());
    p.chooser().finishListing();
    p.chooser().fileList->setCurrentRow(0);
    // The picture zone press makes the chosen file part of the settings before they are copied.
    test::press(p, kPictureZone);
    const DeskSettings chosen = form->settings();
    ASSERT_TRUE(form->unload());
    // Drops the widget so the read-back below sees only what was written to disk.
    form.reset();

    DeskSettings back;
    readStoreEntries(back, store);
    ASSERT_TRUE(loadMset(back, dir.path()));
    // msetLines turns both settings into Mset lines, so every field kept in the Mset file is
    // compared at once.
    EXPECT_EQ(msetLines(back), msetLines(chosen));
    // These flags are compared as members through pointers to members.
    for (auto field : {&DeskSettings::restoreBackground, &DeskSettings::startWithSystem, &DeskSettings::customBorder,
                       &DeskSettings::calendarMode, &DeskSettings::timedShutdown})
        EXPECT_EQ(back.*field, chosen.*field);
    EXPECT_EQ(back.opacity, QStringLiteral("40"));
    EXPECT_EQ(back.shutdownTime, QStringLiteral("22:15:00"));
    EXPECT_EQ(back.eventName, QStringLiteral("纪念日"));
    EXPECT_EQ(back.eventDate, QDate(2019, 3, 4));
    EXPECT_EQ(back.textColour, QString::number(0x008000));
    EXPECT_EQ(back.fontName, QStringLiteral("宋体"));
    EXPECT_EQ(back.pictureFile, QStringLiteral("p.png"));

    // A new start shows the same values in the panel.
    load();
    EXPECT_EQ(panel().eventNameBox->text(), QStringLiteral("纪念日"));
    EXPECT_TRUE(panel().timedShutdownCheck->isChecked());
    EXPECT_TRUE(panel().restoreBackgroundCheck->isChecked());
    // Saved with the panel open, the start comes back to the widget view.
    EXPECT_FALSE(panel().calendarModeCheck->isChecked());
    EXPECT_EQ(panel().opacityCombo->currentText(), QStringLiteral("40"));
    EXPECT_EQ(panel().textColourScroll->value(), 14);
    EXPECT_EQ(panel().fontCombo->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(panel().shutdownTimeBox->text(), QStringLiteral("22:15:00"));
}
