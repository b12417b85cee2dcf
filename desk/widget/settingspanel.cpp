#include "desk/widget/settingspanel.h"

#include "common/text/numbers.h"
#include "desk/widget/fieldchecks.h"
#include "desk/widget/fontcombo.h"
#include "desk/widget/picturechooser.h"
#include "desk/widget/storedcolour.h"
#include "desk/widget/textcolours.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

namespace tamsel::desk {
namespace {

QCheckBox* option(const char16_t* caption, const char* name, QWidget* panel)
{
    auto* box = new QCheckBox(QString::fromUtf16(caption), panel);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void showSwitch(QCheckBox* box, int value)
{
    const QSignalBlocker block(box);
    box->setChecked(value == 1);
}

// Options sit on the background picture: light text on a dark plate stays
// readable over any picture.
const char16_t kPanelStyle[] = u"QCheckBox, QLabel#Label19, QLabel#Dir1Path { color: white; background-color: rgba(12, 20, 36, 170);"
                               u" border-radius: 3px; padding: 1px 4px; }";

} // namespace

SettingsPanel::SettingsPanel(DeskSettings& settings, std::function<bool()> settingsMode, QWidget* parent)
    : SkinnedPanel({{2160, 1920, 700, 260, 2190, 1900, u"确定"},
                    {2320, 4400, 700, 260, 2350, 4380, u"确定"},
                    {6320, 4400, 700, 260, 6350, 4380, u"确定"}},
                   panelFont(15, false), parent)
    , m_settings(settings)
    , m_settingsMode(std::move(settingsMode))
{
    setObjectName(QStringLiteral("Picture1"));
    setFont(panelFont(9, false));
    setStyleSheet(QString::fromUtf16(kPanelStyle));

    m_chooser = new PictureChooser(this);
    DTPicker1 = new QDateEdit(this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/M/d"));
    DTPicker1->setCalendarPopup(true);
    Text2_0 = new QLineEdit(this);
    Text2_0->setObjectName(QStringLiteral("Text2(0)"));
    Checkjy2 = option(u"静音", "Checkjy2", this);
    Check1_0 = option(u"年龄", "Check1(0)", this);
    CheckYearly = option(u"每年", "CheckYearly", this);
    CheckLunar = option(u"农历", "CheckLunar", this);
    Checkkj2 = option(u"开机启动", "Checkkj2", this);
    Checkbk1 = option(u"自定边框", "Checkbk1", this);
    Checkhs2 = option(u"背景还原", "Checkhs2", this);
    Check1_1 = option(u"万年历", "Check1(1)", this);
    Checkddg1 = option(u"定点关机", "Checkddg1", this);
    Text2_1 = new QLineEdit(this);
    Text2_1->setObjectName(QStringLiteral("Text2(1)"));
    Text2_1->setInputMask(QStringLiteral("99:99:99"));
    Label19 = new QLabel(QStringLiteral("透明度"), this);
    Label19->setObjectName(QStringLiteral("Label19"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    for (int p = 100; p >= 10; p -= 10)
        Combo1->addItem(QString::number(p));
    Check21 = option(u"阴影", "Check21", this);
    Check3 = option(u"粗体", "Check3", this);
    Combo2 = new FontCombo(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    FlatScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    FlatScrollBar1->setObjectName(QStringLiteral("FlatScrollBar1"));
    FlatScrollBar1->setRange(kFirstTextColour, kLastTextColour);
    FlatScrollBar1->setPageStep(4);
    Label20 = new QLabel(this);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setAlignment(Qt::AlignCenter);
    Label20->setAutoFillBackground(true);
    Notice = new QLabel(this);
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setStyleSheet(QStringLiteral("color: white; background-color: rgb(192, 0, 0); padding: 1px 4px;"));
    Notice->hide();

    placeControls();
    connectControls();
}

void SettingsPanel::placeControls()
{
    // In pixels of the 484 x 324 panel. Left: the picture chooser above its
    // "确定" (144, 128) and the start-up options beside theirs (154, 293);
    // right: the look of the text, and the event above its "确定" (421, 293).
    m_chooser->Dir1Path->setGeometry(4, 4, 234, 18);
    m_chooser->Dir1->setGeometry(4, 24, 136, 98);
    m_chooser->File1->setGeometry(144, 24, 94, 98);
    m_chooser->Image1->setGeometry(4, 126, 136, 90);
    Checkhs2->setGeometry(144, 152, 94, 20);
    Check1_1->setGeometry(4, 222, 90, 20);
    Checkddg1->setGeometry(4, 246, 90, 20);
    Text2_1->setGeometry(98, 246, 70, 20);
    Checkbk1->setGeometry(60, 270, 90, 20);
    Checkkj2->setGeometry(60, 294, 90, 20);

    Label20->setGeometry(244, 4, 236, 22);
    FlatScrollBar1->setGeometry(244, 28, 236, 16);
    Label19->setGeometry(244, 50, 50, 22);
    Combo1->setGeometry(296, 50, 62, 22);
    Check21->setGeometry(362, 50, 56, 22);
    Check3->setGeometry(422, 50, 58, 22);
    Combo2->setGeometry(244, 78, 236, 24);
    DTPicker1->setGeometry(244, 238, 136, 22);
    CheckYearly->setGeometry(384, 238, 48, 22);
    CheckLunar->setGeometry(432, 238, 48, 22);
    Text2_0->setGeometry(244, 264, 236, 22);
    Checkjy2->setGeometry(244, 292, 56, 20);
    Check1_0->setGeometry(304, 292, 56, 20);
}

void SettingsPanel::connectControls()
{
    auto bindSwitch = [this](QCheckBox* box, int DeskSettings::*field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) { m_settings.*field = on ? 1 : 0; });
    };
    bindSwitch(Checkjy2, &DeskSettings::mute);
    bindSwitch(Check1_0, &DeskSettings::ageMode);
    bindSwitch(CheckYearly, &DeskSettings::eventYearly);
    bindSwitch(CheckLunar, &DeskSettings::eventLunar);
    bindSwitch(Checkkj2, &DeskSettings::startWithSystem);
    bindSwitch(Checkbk1, &DeskSettings::customBorder);
    bindSwitch(Checkhs2, &DeskSettings::restoreBackground);
    bindSwitch(Check1_1, &DeskSettings::calendarMode);
    bindSwitch(Checkddg1, &DeskSettings::timedShutdown);
    bindSwitch(Check21, &DeskSettings::shadow);
    bindSwitch(Check3, &DeskSettings::bold);
    connect(Check21, &QCheckBox::clicked, this, &SettingsPanel::shadowClicked);
    connect(Check3, &QCheckBox::clicked, this, &SettingsPanel::boldClicked);
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this](QDate d) { m_settings.eventDate = d; });
    connect(Text2_0, &QLineEdit::textChanged, this, &SettingsPanel::Text2_0_Edited);
    connect(Text2_1, &QLineEdit::textChanged, this, &SettingsPanel::Text2_1_Edited);
    connect(Combo1, &QComboBox::currentTextChanged, this, &SettingsPanel::Combo1_Edited);
    // Left with a refused text, a field shows its setting again.
    connect(Text2_1, &QLineEdit::editingFinished, this, &SettingsPanel::showStoredTexts);
    connect(Combo1->lineEdit(), &QLineEdit::editingFinished, this, &SettingsPanel::showStoredTexts);
    connect(Combo2, &QComboBox::activated, this, [this] {
        m_settings.fontName = Combo2->currentText();
        emit fontChosen();
    });
    connect(FlatScrollBar1, &QScrollBar::valueChanged, this, &SettingsPanel::FlatScrollBar1_Change);
}

void SettingsPanel::showSettings(const QString& defaultPictureFolder)
{
    const DeskSettings& s = m_settings;
    {
        const QSignalBlocker block(DTPicker1);
        if (s.eventDate.isValid())
            DTPicker1->setDate(s.eventDate);
    }
    {
        const QSignalBlocker block(Text2_0);
        Text2_0->setText(s.eventName);
    }
    showSwitch(Checkjy2, s.mute);
    showSwitch(Check1_0, s.ageMode);
    showSwitch(CheckYearly, s.eventYearly);
    showSwitch(CheckLunar, s.eventLunar);
    showSwitch(Checkkj2, s.startWithSystem);
    showSwitch(Checkbk1, s.customBorder);
    showSwitch(Checkhs2, s.restoreBackground);
    showSwitch(Check1_1, s.calendarMode);
    showSwitch(Checkddg1, s.timedShutdown);
    showSwitch(Check21, s.shadow);
    showSwitch(Check3, s.bold);
    {
        const QSignalBlocker block(Text2_1);
        Text2_1->setText(s.shutdownTime);
    }
    {
        const QSignalBlocker block(Combo1);
        Combo1->setEditText(s.opacity);
    }
    Combo2->setChosen(s.fontName);

    // As the widget reads it: text that is no colour shows the design colour.
    const qint64 stored = storedColourFromText(s.textColour).value_or(kDefaultTextColour);
    const auto value = scrollForTextColour(stored);
    {
        const QSignalBlocker block(FlatScrollBar1);
        FlatScrollBar1->setValue(value.value_or(kFirstTextColour));
    }
    showSwatch(fromStoredColour(stored),
               value ? textColourCaption(*value) : QStringLiteral("界面字体颜色"));

    const bool chosen = !s.pictureDir.isEmpty() && QDir(s.pictureDir).exists();
    m_chooser->setStart(chosen ? s.pictureDir : defaultPictureFolder, chosen ? s.pictureFile : QString());
}

void SettingsPanel::Combo1_Edited(const QString& text)
{
    const std::optional<QString> refusal = opacityRefusal(text);
    // An emptied field is being typed into; it is refused when left.
    refuseAt(Combo1, text.isEmpty() ? std::nullopt : refusal);
    if (refusal)
        return;
    m_settings.opacity = text;
    emit opacityChanged();
}

void SettingsPanel::Text2_1_Edited(const QString& text)
{
    const std::optional<QString> refusal = shutdownTimeRefusal(text);
    // A time still being typed is not refused yet.
    refuseAt(Text2_1, Text2_1->hasAcceptableInput() ? refusal : std::nullopt);
    if (!refusal)
        m_settings.shutdownTime = text;
}

void SettingsPanel::Text2_0_Edited(const QString& text)
{
    const StorableText storable = storableText(text);
    if (storable.refusal) {
        // What the files cannot hold never stays in the field.
        const QSignalBlocker block(Text2_0);
        const int cursor = Text2_0->cursorPosition() - int(text.size() - storable.kept.size());
        Text2_0->setText(storable.kept);
        Text2_0->setCursorPosition(std::max(0, cursor));
    }
    refuseAt(Text2_0, storable.refusal);
    m_settings.eventName = storable.kept;
}

void SettingsPanel::refuseAt(QWidget* field, const std::optional<QString>& refusal)
{
    if (!refusal) {
        if (Notice->property("field").value<QObject*>() == field)
            Notice->hide();
        return;
    }
    Notice->setProperty("field", QVariant::fromValue<QObject*>(field));
    Notice->setText(*refusal);
    Notice->adjustSize();
    // Under the field, inside the panel.
    const QRect at = field->geometry();
    const int x = std::clamp(at.left(), 0, std::max(0, width() - Notice->width()));
    const int y = at.bottom() + 1 + Notice->height() <= height() ? at.bottom() + 1 : at.top() - Notice->height() - 1;
    Notice->move(x, y);
    Notice->show();
    Notice->raise();
}

void SettingsPanel::showStoredTexts()
{
    // The refusal stays said while the field gets its setting back.
    if (const std::optional<QString> refusal = opacityRefusal(Combo1->currentText())) {
        refuseAt(Combo1, refusal);
        const QSignalBlocker block(Combo1);
        Combo1->setEditText(m_settings.opacity);
    }
    if (const std::optional<QString> refusal = shutdownTimeRefusal(Text2_1->text())) {
        refuseAt(Text2_1, refusal);
        const QSignalBlocker block(Text2_1);
        Text2_1->setText(m_settings.shutdownTime);
    }
}

void SettingsPanel::FlatScrollBar1_Change(int value)
{
    // A value off the table keeps the swatch's colour.
    const qint64 colour = textColourForScroll(value).value_or(toStoredColour(Label20->palette().color(QPalette::Window)));
    showSwatch(fromStoredColour(colour), textColourCaption(value));
    m_settings.textColour = QString::number(colour);
    emit textColourChanged();
}

void SettingsPanel::showSwatch(const QColor& colour, const QString& caption)
{
    QPalette p = Label20->palette();
    p.setColor(QPalette::Window, colour);
    // The caption stays readable on dark and light swatches alike.
    p.setColor(QPalette::WindowText, colour.lightness() < 128 ? Qt::white : Qt::black);
    Label20->setPalette(p);
    Label20->setText(caption);
}

void SettingsPanel::finishFills()
{
    m_chooser->finishListing();
}

bool SettingsPanel::inPictureZone(QPoint t)
{
    return t.x() > 2160 && t.x() < 3060 && t.y() > 1920 && t.y() <= 2200;
}

bool SettingsPanel::inStartupZone(QPoint t)
{
    return t.x() > 2320 && t.x() < 3220 && t.y() > 4400 && t.y() < 4680;
}

bool SettingsPanel::inEventZone(QPoint t)
{
    return t.x() > 6320 && t.x() < 7220 && t.y() > 4400 && t.y() < 4680;
}

void SettingsPanel::mousePressEvent(QMouseEvent* event)
{
    if (!m_settingsMode())
        return;
    const QPoint t = event->position().toPoint() * kTwipsPerPixel;
    if (inPictureZone(t))
        emit applyPictureChoice();
    else if (inStartupZone(t))
        emit applyStartupChoice();
    else if (inEventZone(t))
        emit applyEventChoice();
}

void SettingsPanel::hideEvent(QHideEvent* event)
{
    // The panel shows what is saved when it comes back.
    showStoredTexts();
    Notice->hide();
    SkinnedPanel::hideEvent(event);
}

void SettingsPanel::showEvent(QShowEvent* event)
{
    SkinnedPanel::showEvent(event);
    m_chooser->open();
}

} // namespace tamsel::desk
