#pragma once

#include "desk/cycle/cycledata.h"
#include "desk/settings/desksettings.h"

#include <QDate>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QString>

namespace tamsel::desk {

// What the calendar window needs from the rest of tamseldesk. The owner of
// the windows implements it, so the calendar never reaches another window.
class CalendarHost {
public:
    virtual ~CalendarHost() = default;

    // Opacity, text colour and the calendar font as loaded.
    virtual const DeskSettings& deskSettings() const = 0;
    // The font panel applied a font: it goes into the settings to be saved.
    virtual void calendarFontChosen(const QString& name, float size) = 0;
    // The schedule reminder line (empty when nothing is due).
    virtual QString reminderText() const = 0;
    // The schedule's things on each day from first to last that carries an
    // entry (Gregorian or lunar), for the cell marks and the heading.
    virtual QMap<QDate, QStringList> scheduleThings(QDate first, QDate last) const = 0;
    // The cycle reminder's record, for the cell marks.
    virtual CycleData cycleForMarks() = 0;
    // The companion window's picture.
    virtual QPixmap backgroundPicture() const = 0;
    // The frame skin of the widget (a custom border when chosen).
    virtual QImage frameSkin() const = 0;

    // The calendar moved, resized, rolled up or unrolled: the companion
    // window goes behind it with the same place and size.
    virtual void calendarPlaced() = 0;
    // The companion window is hidden while the calendar is rolled up.
    virtual void showCompanion(bool shown) = 0;
    // Loading the calendar closes the contest window.
    virtual void closeContest() = 0;
    // Loading the calendar rolls an expired cycle range forward.
    virtual void startCycleRollForwardIfDue() = 0;
    // A pointer move over the calendar puts a lost tray icon back.
    virtual void trayReAddCheck() = 0;
    // A press that starts moving the calendar: the companion keeps up with
    // it while the button is held, whatever the window manager reports.
    virtual void calendarPressed() {}
    // A right click on the calendar at this screen position (the desktop
    // may have no tray to open the menu from).
    virtual void contextMenuRequested(const QPoint& globalPos) = 0;
};

} // namespace tamsel::desk
