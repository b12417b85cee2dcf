/*
 * Builds the settings panel: a skinned panel with three "确定" buttons, a picture chooser, option
 * switches and text fields at fixed pixel positions. Each control writes straight into the shared
 * DeskSettings when it changes, and some also emit signals. showSettings copies the settings back
 * into the controls with their signals blocked, so showing them writes nothing. A refused text is
 * named by one red notice under its field, and the field gets its stored text back when it is left
 * or the panel is hidden. A press in settings mode inside one of the three button zones emits that
 * button's apply signal.
 */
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

// Only 1 shows as checked; any other stored value shows unchecked. The blocker keeps the toggled
// binding from writing the value back.
void showSwitch(QCheckBox* box, int value)
{
    const QSignalBlocker block(box);
    box->setChecked(value == 1);
}

// Options sit on the background picture: light text on a dark plate stays
// readable over any picture.
const char16_t kPanelStyle[] = u"QCheckBox, QLabel#opacityCaption, QLabel#folderPathLabel { color: white; "
                               u"background-color: rgba(12, 20, 36, 170);"
                               u" border-radius: 3px; padding: 1px 4px; }";

} // namespace

// Each button is left, top, width, height, then the caption's pen x and y, all in twips; each left
// and top corner also starts one of the zones tested in inPictureZone, inStartupZone and
// inEventZone.
SettingsPanel::SettingsPanel(DeskSettings& settings, std::function<bool()> settingsMode, QWidget* parent)
    : SkinnedPanel({{2160, 1920, 700, 260, 2190, 1900, u"确定"},
                    {2320, 4400, 700, 260, 2350, 4380, u"确定"},
                    {6320, 4400, 700, 260, 6350, 4380, u"确定"}},
                   panelFont(15, false), parent)
    , m_settings(settings)
    , m_settingsMode(std::move(settingsMode))
{
    setObjectName(QStringLiteral("settingsPanel"));
    // The controls take 9-point text, while the button captions were given 15-point.
    setFont(panelFont(9, false));
    setStyleSheet(QString::fromUtf16(kPanelStyle));

    m_chooser = new PictureChooser(this);
    eventDatePicker = new QDateEdit(this);
    eventDatePicker->setObjectName(QStringLiteral("eventDatePicker"));
    eventDatePicker->setDisplayFormat(QStringLiteral("yyyy/M/d"));
    eventDatePicker->setCalendarPopup(true);
    eventNameBox = new QLineEdit(this);
    eventNameBox->setObjectName(QStringLiteral("eventNameBox"));
    muteCheck = option(u"静音", "muteCheck", this);
    ageModeCheck = option(u"年龄", "ageModeCheck", this);
    yearlyCheck = option(u"每年", "yearlyCheck", this);
    lunarCheck = option(u"农历", "lunarCheck", this);
    startWithSystemCheck = option(u"开机启动", "startWithSystemCheck", this);
    customBorderCheck = option(u"自定边框", "customBorderCheck", this);
    restoreBackgroundCheck = option(u"背景还原", "restoreBackgroundCheck", this);
    calendarModeCheck = option(u"万年历", "calendarModeCheck", this);
    timedShutdownCheck = option(u"定点关机", "timedShutdownCheck", this);
    shutdownTimeBox = new QLineEdit(this);
    shutdownTimeBox->setObjectName(QStringLiteral("shutdownTimeBox"));
    // Each 9 requires a digit, so hasAcceptableInput stays false until all six digits are typed.
    shutdownTimeBox->setInputMask(QStringLiteral("99:99:99"));
    opacityCaption = new QLabel(QStringLiteral("透明度"), this);
    opacityCaption->setObjectName(QStringLiteral("opacityCaption"));
    opacityCombo = new QComboBox(this);
    opacityCombo->setObjectName(QStringLiteral("opacityCombo"));
    // Editable, so a value outside the listed 100 down to 10 can be typed; onOpacityEdited checks
    // each text.
    opacityCombo->setEditable(true);
    for (int p = 100; p >= 10; p -= 10)
        opacityCombo->addItem(QString::number(p));
    shadowCheck = option(u"阴影", "shadowCheck", this);
    boldCheck = option(u"粗体", "boldCheck", this);
    fontCombo = new FontCombo(this);
    fontCombo->setObjectName(QStringLiteral("fontCombo"));
    textColourScroll = new QScrollBar(Qt::Horizontal, this);
    textColourScroll->setObjectName(QStringLiteral("textColourScroll"));
    textColourScroll->setRange(kFirstTextColour, kLastTextColour);
    textColourScroll->setPageStep(4);
    colourSwatch = new QLabel(this);
    colourSwatch->setObjectName(QStringLiteral("colourSwatch"));
    colourSwatch->setAlignment(Qt::AlignCenter);
    // The swatch shows its palette's Window colour, which showSwatch sets.
    colourSwatch->setAutoFillBackground(true);
    notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setStyleSheet(QStringLiteral("color: white; background-color: rgb(192, 0, 0); padding: 1px 4px;"));
    // One notice serves every field; refuseAt moves it under the field it names.
    notice->hide();

    placeControls();
    connectControls();
}

void SettingsPanel::placeControls()
{
    // In pixels of the 484 x 324 panel. Left: the picture chooser above its
    // "确定" (144, 128) and the start-up options beside theirs (154, 293);
    // right: the look of the text, and the event above its "确定" (421, 293).
    m_chooser->folderPathLabel->setGeometry(4, 4, 234, 18);
    m_chooser->folderTree->setGeometry(4, 24, 136, 98);
    m_chooser->fileList->setGeometry(144, 24, 94, 98);
    m_chooser->previewLabel->setGeometry(4, 126, 136, 90);
    restoreBackgroundCheck->setGeometry(144, 152, 94, 20);
    calendarModeCheck->setGeometry(4, 222, 90, 20);
    timedShutdownCheck->setGeometry(4, 246, 90, 20);
    shutdownTimeBox->setGeometry(98, 246, 70, 20);
    customBorderCheck->setGeometry(60, 270, 90, 20);
    startWithSystemCheck->setGeometry(60, 294, 90, 20);

    colourSwatch->setGeometry(244, 4, 236, 22);
    textColourScroll->setGeometry(244, 28, 236, 16);
    opacityCaption->setGeometry(244, 50, 54, 22);
    opacityCombo->setGeometry(300, 50, 58, 22);
    shadowCheck->setGeometry(362, 50, 56, 22);
    boldCheck->setGeometry(422, 50, 58, 22);
    fontCombo->setGeometry(244, 78, 236, 24);
    // 每年 and 农历 need their whole width beside the date.
    eventDatePicker->setGeometry(244, 238, 114, 22);
    yearlyCheck->setGeometry(362, 238, 56, 22);
    lunarCheck->setGeometry(422, 238, 58, 22);
    eventNameBox->setGeometry(244, 264, 236, 22);
    muteCheck->setGeometry(244, 292, 56, 20);
    ageModeCheck->setGeometry(304, 292, 56, 20);
}

void SettingsPanel::connectControls()
{
    // Each switch writes 1 or 0 into its DeskSettings field through a member pointer, for any
    // toggle whose signal is not blocked.
    auto bindSwitch = [this](QCheckBox* box, int DeskSettings::*field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) { m_settings.*field = on ? 1 : 0; });
    };
    bindSwitch(muteCheck, &DeskSettings::mute);
    bindSwitch(ageModeCheck, &DeskSettings::ageMode);
    bindSwitch(yearlyCheck, &DeskSettings::eventYearly);
    bindSwitch(lunarCheck, &DeskSettings::eventLunar);
    bindSwitch(startWithSystemCheck, &DeskSettings::startWithSystem);
    bindSwitch(customBorderCheck, &DeskSettings::customBorder);
    bindSwitch(restoreBackgroundCheck, &DeskSettings::restoreBackground);
    bindSwitch(calendarModeCheck, &DeskSettings::calendarMode);
    bindSwitch(timedShutdownCheck, &DeskSettings::timedShutdown);
    bindSwitch(shadowCheck, &DeskSettings::shadow);
    bindSwitch(boldCheck, &DeskSettings::bold);
    // clicked comes after toggled has stored the new value, and only from a click, so these
    // signals see the setting already changed.
    connect(shadowCheck, &QCheckBox::clicked, this, &SettingsPanel::shadowClicked);
    connect(boldCheck, &QCheckBox::clicked, this, &SettingsPanel::boldClicked);
    connect(eventDatePicker, &QDateEdit::dateChanged, this, [this](QDate d) { m_settings.eventDate = d; });
    connect(eventNameBox, &QLineEdit::textChanged, this, &SettingsPanel::onEventNameEdited);
    connect(shutdownTimeBox, &QLineEdit::textChanged, this, &SettingsPanel::onShutdownTimeEdited);
    connect(opacityCombo, &QComboBox::currentTextChanged, this, &SettingsPanel::onOpacityEdited);
    // Left with a refused text, a field shows its setting again.
    connect(shutdownTimeBox, &QLineEdit::editingFinished, this, &SettingsPanel::showStoredTexts);
    connect(opacityCombo->lineEdit(), &QLineEdit::editingFinished, this, &SettingsPanel::showStoredTexts);
    // fontName is stored before fontChosen is emitted, so receivers read the new name.
    connect(fontCombo, &QComboBox::activated, this, [this] {
        m_settings.fontName = fontCombo->currentText();
        emit fontChosen();
    });
    connect(textColourScroll, &QScrollBar::valueChanged, this, &SettingsPanel::onTextColourScrolled);
}

void SettingsPanel::showSettings(const QString& defaultPictureFolder)
{
    const DeskSettings& s = m_settings;
    {
        const QSignalBlocker block(eventDatePicker);
        // An invalid stored date leaves the picker's current date in place.
        if (s.eventDate.isValid())
            eventDatePicker->setDate(s.eventDate);
    }
    {
        const QSignalBlocker block(eventNameBox);
        eventNameBox->setText(s.eventName);
    }
    showSwitch(muteCheck, s.mute);
    showSwitch(ageModeCheck, s.ageMode);
    showSwitch(yearlyCheck, s.eventYearly);
    showSwitch(lunarCheck, s.eventLunar);
    showSwitch(startWithSystemCheck, s.startWithSystem);
    showSwitch(customBorderCheck, s.customBorder);
    showSwitch(restoreBackgroundCheck, s.restoreBackground);
    showSwitch(calendarModeCheck, s.calendarMode);
    showSwitch(timedShutdownCheck, s.timedShutdown);
    showSwitch(shadowCheck, s.shadow);
    showSwitch(boldCheck, s.bold);
    {
        const QSignalBlocker block(shutdownTimeBox);
        shutdownTimeBox->setText(s.shutdownTime);
    }
    {
        const QSignalBlocker block(opacityCombo);
        // setEditText puts the stored text in the field even when it is none of the listed values.
        opacityCombo->setEditText(s.opacity);
    }
    fontCombo->setChosen(s.fontName);

    // As the widget reads it: text that is no colour shows the design colour.
    const qint64 stored = storedColourFromText(s.textColour).value_or(kDefaultTextColour);
    // With no scroll value for the stored colour, the scroll rests at its first position while the
    // swatch still shows the colour, under a general caption.
    const auto value = scrollForTextColour(stored);
    {
        const QSignalBlocker block(textColourScroll);
        textColourScroll->setValue(value.value_or(kFirstTextColour));
    }
    showSwatch(fromStoredColour(stored),
               value ? textColourCaption(*value) : QStringLiteral("界面字体颜色"));

    // A stored folder that is empty or gone falls back to the default folder, and then no file is
    // preselected.
    const bool chosen = !s.pictureDir.isEmpty() && QDir(s.pictureDir).exists();
    // Before the chooser is first opened this only records the place; once opened it moves there
    // at once.
    m_chooser->setStart(chosen ? s.pictureDir : defaultPictureFolder, chosen ? s.pictureFile : QString());
}

void SettingsPanel::onOpacityEdited(const QString& text)
{
    const std::optional<QString> refusal = opacityRefusal(text);
    // An emptied field is being typed into; it is refused when left.
    refuseAt(opacityCombo, text.isEmpty() ? std::nullopt : refusal);
    // A refused text is neither stored nor announced; an accepted one is stored exactly as typed.
    if (refusal)
        return;
    m_settings.opacity = text;
    emit opacityChanged();
}

void SettingsPanel::onShutdownTimeEdited(const QString& text)
{
    const std::optional<QString> refusal = shutdownTimeRefusal(text);
    // A time still being typed is not refused yet.
    refuseAt(shutdownTimeBox, shutdownTimeBox->hasAcceptableInput() ? refusal : std::nullopt);
    // Whether or not the notice shows, only a text shutdownTimeRefusal accepts is stored.
    if (!refusal)
        m_settings.shutdownTime = text;
}

void SettingsPanel::onEventNameEdited(const QString& text)
{
    const StorableText storable = storableText(text);
    if (storable.refusal) {
        // What the files cannot hold never stays in the field.
        const QSignalBlocker block(eventNameBox);
        // The cursor moves back by the number of characters dropped: at 6 in a 6-character text of
        // which 5 are kept, it goes to 5, and never below 0.
        const int cursor = eventNameBox->cursorPosition() - int(text.size() - storable.kept.size());
        eventNameBox->setText(storable.kept);
        eventNameBox->setCursorPosition(std::max(0, cursor));
    }
    refuseAt(eventNameBox, storable.refusal);
    // The kept text is stored even when something was dropped, so the setting matches the field.
    m_settings.eventName = storable.kept;
}

void SettingsPanel::refuseAt(QWidget* field, const std::optional<QString>& refusal)
{
    // An accepted field hides the notice only if the notice names that field, so one field's
    // clearing never hides another field's refusal.
    if (!refusal) {
        if (notice->property("field").value<QObject*>() == field)
            notice->hide();
        return;
    }
    // The field is recorded on the notice as a property for the check above.
    notice->setProperty("field", QVariant::fromValue<QObject*>(field));
    notice->setText(*refusal);
    notice->adjustSize();
    // Under the field, inside the panel.
    const QRect at = field->geometry();
    // The notice's right edge stays inside the panel, or it sits at 0 when wider than the panel; a
    // field at x 420 with a 100-pixel notice on a 484-pixel panel gives x 384.
    const int x = std::clamp(at.left(), 0, std::max(0, width() - notice->width()));
    // Below the field if the notice fits above the panel's bottom; otherwise just above the field.
    const int y = at.bottom() + 1 + notice->height() <= height() ? at.bottom() + 1 : at.top() - notice->height() - 1;
    notice->move(x, y);
    notice->show();
    // Raised so it lies over any sibling control it overlaps.
    notice->raise();
}

void SettingsPanel::showStoredTexts()
{
    // The refusal stays said while the field gets its setting back.
    if (const std::optional<QString> refusal = opacityRefusal(opacityCombo->currentText())) {
        refuseAt(opacityCombo, refusal);
        // Blocked, so the restored text does not run onOpacityEdited, which would hide the notice
        // just shown and emit opacityChanged.
        const QSignalBlocker block(opacityCombo);
        opacityCombo->setEditText(m_settings.opacity);
    }
    if (const std::optional<QString> refusal = shutdownTimeRefusal(shutdownTimeBox->text())) {
        refuseAt(shutdownTimeBox, refusal);
        // Blocked for the same reason: onShutdownTimeEdited would otherwise clear the notice just
        // shown.
        const QSignalBlocker block(shutdownTimeBox);
        shutdownTimeBox->setText(m_settings.shutdownTime);
    }
}

// A scroll value with no colour in the table reuses the swatch's Window colour, so the shown
// colour stays and is stored again.
void SettingsPanel::onTextColourScrolled(int value)
{
    // A value off the table keeps the swatch's colour.
    const qint64 colour
        = textColourForScroll(value).value_or(toStoredColour(colourSwatch->palette().color(QPalette::Window)));
    showSwatch(fromStoredColour(colour), textColourCaption(value));
    // Stored as the decimal text of the colour number.
    m_settings.textColour = QString::number(colour);
    emit textColourChanged();
}

void SettingsPanel::showSwatch(const QColor& colour, const QString& caption)
{
    QPalette p = colourSwatch->palette();
    p.setColor(QPalette::Window, colour);
    // The caption stays readable on dark and light swatches alike.
    p.setColor(QPalette::WindowText, colour.lightness() < 128 ? Qt::white : Qt::black);
    colourSwatch->setPalette(p);
    colourSwatch->setText(caption);
}

void SettingsPanel::finishFills()
{
    m_chooser->finishListing();
}

bool SettingsPanel::inPictureZone(QPoint t)
{
    // Zones are in twips, 900 by 280 from their button's corner and so larger than the 700 by 260
    // button; the picture zone alone includes its bottom edge, y 2200.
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
    // Outside settings mode a press does nothing here.
    if (!m_settingsMode())
        return;
    // Pixels times kTwipsPerPixel gives twips, the unit of the zones and button positions.
    const QPoint t = event->position().toPoint() * kTwipsPerPixel;
    // The three zones do not overlap, so at most one apply signal is sent per press.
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
    // Hidden after showStoredTexts, which may have just shown it for a refused field.
    notice->hide();
    SkinnedPanel::hideEvent(event);
}

void SettingsPanel::showEvent(QShowEvent* event)
{
    // open returns at once once the chooser is opened, so the tree is built and the folder listed
    // on the first show only.
    SkinnedPanel::showEvent(event);
    m_chooser->open();
}

} // namespace tamsel::desk
