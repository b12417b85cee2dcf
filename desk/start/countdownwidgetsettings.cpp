// The settings panel's actions on the widget: the three apply zones and the
// controls that act at once.

#include "common/platform/plainbox.h"
#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/schedulepanel.h"
#include "desk/start/settingsactions.h"
#include "desk/widget/companionwindow.h"
#include "desk/widget/opacityrule.h"
#include "desk/widget/picturechooser.h"
#include "desk/widget/settingspanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tamsel::desk {

using Face = WidgetFace;

// Wires the eight settings-panel signals to the handlers of the same names; connecting a second
// time would run each handler twice per signal.
void CountdownWidget::connectSettingsPanel()
{
    connect(m_settingsPanel, &SettingsPanel::shadowClicked, this, &CountdownWidget::onShadowClicked);
    connect(m_settingsPanel, &SettingsPanel::boldClicked, this, &CountdownWidget::onBoldClicked);
    connect(m_settingsPanel, &SettingsPanel::opacityChanged, this, &CountdownWidget::onOpacityChanged);
    connect(m_settingsPanel, &SettingsPanel::fontChosen, this, &CountdownWidget::onFontChosen);
    connect(m_settingsPanel, &SettingsPanel::textColourChanged, this, &CountdownWidget::onTextColourChanged);
    connect(m_settingsPanel, &SettingsPanel::applyPictureChoice, this, &CountdownWidget::applyPictureChoice);
    connect(m_settingsPanel, &SettingsPanel::applyStartupChoice, this, &CountdownWidget::applyStartupChoice);
    connect(m_settingsPanel, &SettingsPanel::applyEventChoice, this, &CountdownWidget::applyEventChoice);
}

void CountdownWidget::showMessage(const QString& text)
{
    // A test's message function replaces the plain platform box, so nothing modal opens when one
    // is set.
    if (m_messageBox)
        m_messageBox(text);
    else
        platform::showPlainMessage(this, kDeskStoreApp, text);
}

void CountdownWidget::applyPictureChoice()
{
    const PictureChoice choice
        = takePictureChoice(m_settings, m_settingsPanel->chooser().folder(), m_settingsPanel->chooser().file());
    // The choice is still applied when Mset.txt cannot be written; the failure is reported with
    // the file's full path and the folder is named as unwritable.
    if (!saveMset(m_settings, m_programDir)) {
        reportSaveFailure(QDir(m_programDir).filePath(QStringLiteral("Mset.txt")));
        tellUnwritable();
    }
    // Dropping the widget's own picture needs a repaint, since paintEvent draws it.
    if (choice.removeWidgetPicture) {
        m_ownPicture = QPixmap();
        update();
    }
    QPixmap picture;
    // An empty path or a picture that fails to load leaves the companion, the panels and the cycle
    // reminder with their old backgrounds.
    if (!choice.pictureToLoad.isEmpty() && picture.load(choice.pictureToLoad)) {
        m_companion->setPicture(picture);
        setPanelBackgrounds(picture);
        if (m_hooks.setCyclePicture)
            m_hooks.setCyclePicture(picture);
    }
    // The window of the current view shows again.
    if (m_settings.calendarMode == 1) {
        // In calendar mode the calendar comes back; in settings mode neither window is shown again
        // here.
        if (m_hooks.showCalendar)
            m_hooks.showCalendar(true);
    } else if (m_settings.windowMode == kWindowModeNormal) {
        // The companion is shown before the widget and then placed, so it sits behind the front
        // window.
        m_companion->show();
        show();
        placeCompanion();
    }
}

void CountdownWidget::applyStartupChoice()
{
    const StartupChoice choice = decideStartupChoice(m_settings, QCoreApplication::applicationFilePath());
    platform::Autostart& autostart = *platform::services().autostart;
    // The entry is either written or removed by its name, never left as it was.
    if (choice.setEntry)
        autostart.setEntry(choice.entry);
    else
        autostart.removeEntry(choice.entry.name);
    if (choice.loadBorder) {
        loadBorderPicture();
        update();
    }
    // The choice's message is shown whatever the autostart outcome.
    showMessage(choice.message);
}

void CountdownWidget::applyEventChoice()
{
    const EventChoice choice = decideEventChoice(m_settings);
    // Date and title change only when the choice carries them; otherwise the face keeps its texts.
    if (choice.dateText)
        m_face->setText(Face::EventDate, *choice.dateText);
    if (choice.name)
        m_face->setText(Face::EventTitle, *choice.name);
    m_face->setAgeLayout(choice.age);
    // The age layout hides the lead word and its shadow; without it the lead word shows and its
    // shadow is left to the shadow setting.
    m_face->setVisible(Face::LeadWord, !choice.age);
    if (choice.age)
        m_face->setVisible(Face::LeadWordShadow, false);
    if (choice.stopMusic) {
        platform::MusicPlayer& music = *platform::services().music;
        music.setAddress(QString());
        music.setEnabled(false);
    }
    tick(); // the new date counts at once
    showMessage(QString::fromUtf16(kOkMessage));
}

void CountdownWidget::onShadowClicked()
{
    // With shadows on, the second argument tells the face whether the lead word is hidden, as in
    // the age layout.
    if (m_settings.shadow == 0)
        m_face->hideShadows();
    else
        m_face->showShadows(true, !(*m_face)[Face::LeadWord]->isVisibleTo(this));
}

void CountdownWidget::onBoldClicked()
{
    m_face->setBold(m_settings.bold == 1);
}

void CountdownWidget::onOpacityChanged()
{
    // The rule may set the companion's alpha and decides whether the widget takes the companion's
    // picture (full opacity), loses its own, or keeps it.
    const OpacityEffect e = opacityRule(m_settings.opacity, m_settings.restoreBackground == 1);
    if (e.setsAlpha)
        m_companion->setAlpha(e.alpha);
    if (e.full)
        m_ownPicture = m_companion->picture();
    else if (e.widgetLosesPicture)
        m_ownPicture = QPixmap();
    // The calendar takes its picture and heading font from the same rule.
    if (m_hooks.applyCalendarSettings)
        m_hooks.applyCalendarSettings(m_settings);
    // Repaints for whichever own picture the rule left.
    update();
}

void CountdownWidget::onFontChosen()
{
    m_face->setFontFace(m_settings.fontName);
}

void CountdownWidget::onTextColourChanged()
{
    // The calendar follows the same text colour through its hook, when that window exists.
    applyTextColour();
    if (m_hooks.applyCalendarSettings)
        m_hooks.applyCalendarSettings(m_settings);
}

void CountdownWidget::showSettingsPanel()
{
    // False selects the settings panel, true the schedule panel.
    showPanel(false);
}

void CountdownWidget::showSchedulePanel()
{
    showPanel(true);
}

} // namespace tamsel::desk
