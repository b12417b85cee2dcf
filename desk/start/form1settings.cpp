// The settings panel's actions on the widget: the three apply zones and the
// controls that act at once.

#include "common/platform/plainbox.h"
#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "desk/start/form1.h"
#include "desk/start/schedulepanel.h"
#include "desk/start/settingsactions.h"
#include "desk/widget/form2.h"
#include "desk/widget/opacityrule.h"
#include "desk/widget/picturechooser.h"
#include "desk/widget/settingspanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tamsel::desk {

using Face = WidgetFace;

// The handlers take no arguments; each reads its current value from m_settings.
void Form1::connectSettingsPanel()
{
    connect(m_picture1, &SettingsPanel::shadowClicked, this, &Form1::Check21_Click);
    connect(m_picture1, &SettingsPanel::boldClicked, this, &Form1::Check3_Click);
    connect(m_picture1, &SettingsPanel::opacityChanged, this, &Form1::Combo1_Change);
    connect(m_picture1, &SettingsPanel::fontChosen, this, &Form1::Combo2_Change);
    connect(m_picture1, &SettingsPanel::textColourChanged, this, &Form1::FlatScrollBar1_Change);
    connect(m_picture1, &SettingsPanel::applyPictureChoice, this, &Form1::ApplyPictureChoice);
    connect(m_picture1, &SettingsPanel::applyStartupChoice, this, &Form1::ApplyStartupChoice);
    connect(m_picture1, &SettingsPanel::applyEventChoice, this, &Form1::ApplyEventChoice);
}

// A message hook, when set, takes the text; otherwise the platform's plain box shows it over this
// form.
void Form1::showMessage(const QString& text)
{
    if (m_messageBox)
        m_messageBox(text);
    else
        platform::showPlainMessage(this, kDeskStoreApp, text);
}

// The choice goes into m_settings and is saved first. A failed save is reported and the user told,
// but the picture still applies for this run.
void Form1::ApplyPictureChoice()
{
    const PictureChoice choice = takePictureChoice(m_settings, m_picture1->chooser().folder(), m_picture1->chooser().file());
    if (!saveMset(m_settings, m_programDir)) {
        reportSaveFailure(QDir(m_programDir).filePath(QStringLiteral("Mset.txt")));
        tellUnwritable();
    }
    if (choice.removeWidgetPicture) {
        m_ownPicture = QPixmap();
        update();
    }
    QPixmap picture;
    // An empty path, or a picture that fails to load, leaves Form2, the panel backgrounds and the
    // cycle window's picture as they were.
    if (!choice.pictureToLoad.isEmpty() && picture.load(choice.pictureToLoad)) {
        m_form2->setPicture(picture);
        setPanelBackgrounds(picture);
        if (m_hooks.setCyclePicture)
            m_hooks.setCyclePicture(picture);
    }
    // The window of the current view shows again.
    if (m_settings.calendarMode == 1) {
        // The calendar is reached only through the hook, which may be unset.
        if (m_hooks.showCalendar)
            m_hooks.showCalendar(true);
    } else if (m_settings.windowMode == kWindowModeNormal) {
        m_form2->show();
        show();
        f2whdx();
    }
}

// The autostart entry is written or removed by name, as decided from the settings and this
// program's path. The decision's message is shown either way.
void Form1::ApplyStartupChoice()
{
    const StartupChoice choice = decideStartupChoice(m_settings, QCoreApplication::applicationFilePath());
    platform::Autostart& autostart = *platform::services().autostart;
    if (choice.setEntry)
        autostart.setEntry(choice.entry);
    else
        autostart.removeEntry(choice.entry.name);
    if (choice.loadBorder) {
        loadBorderPicture();
        update();
    }
    showMessage(choice.message);
}

// Texts the decision leaves unset keep what the face shows. In the age layout both Label4_0 and
// Label11 are hidden; otherwise Label4_0 shows and Label11 is left as it is.
void Form1::ApplyEventChoice()
{
    const EventChoice choice = decideEventChoice(m_settings);
    if (choice.dateText)
        m_face->setText(Face::Label2_0, *choice.dateText);
    if (choice.name)
        m_face->setText(Face::Label7, *choice.name);
    m_face->setAgeLayout(choice.age);
    m_face->setVisible(Face::Label4_0, !choice.age);
    if (choice.age)
        m_face->setVisible(Face::Label11, false);
    // The player's address is cleared as well as disabled.
    if (choice.stopMusic) {
        platform::MusicPlayer& music = *platform::services().music;
        music.setAddress(QString());
        music.setEnabled(false);
    }
    Timer1_Timer(); // the new date counts at once
    showMessage(QString::fromUtf16(kOkMessage));
}

// A shadow of 0 draws the text flat. Otherwise the text is raised, and the second argument is true
// when Label4_0 is hidden within this form.
void Form1::Check21_Click()
{
    if (m_settings.shadow == 0)
        m_face->pingmian();
    else
        m_face->liti(true, !(*m_face)[Face::Label4_0]->isVisibleTo(this));
}

void Form1::Check3_Click()
{
    m_face->applybold(m_settings.bold == 1);
}

void Form1::Combo1_Change()
{
    // A full effect makes Form2's picture the widget's own; otherwise the widget may drop its
    // picture.
    const OpacityEffect e = opacityRule(m_settings.opacity, m_settings.restoreBackground == 1);
    if (e.setsAlpha)
        m_form2->setAlpha(e.alpha);
    if (e.full)
        m_ownPicture = m_form2->picture();
    else if (e.widgetLosesPicture)
        m_ownPicture = QPixmap();
    // The calendar takes its picture and heading font from the same rule.
    if (m_hooks.applyCalendarSettings)
        m_hooks.applyCalendarSettings(m_settings);
    update();
}

void Form1::Combo2_Change()
{
    m_face->setFontFace(m_settings.fontName);
}

// The calendar follows the new colour through the hook when one is set.
void Form1::FlatScrollBar1_Change()
{
    applyTextColour();
    if (m_hooks.applyCalendarSettings)
        m_hooks.applyCalendarSettings(m_settings);
}

void Form1::Label10_Click()
{
    showPanel(false);
}

void Form1::Label11_Click()
{
    showPanel(true);
}

} // namespace tamsel::desk
