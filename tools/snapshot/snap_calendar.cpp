// Pictures of the calendar window in its main states, over the faded
// background picture as a person sees it.

#include "common/platform/qtimpl.h"
#include "desk/calendar/calendarparts.h"
#include "desk/calendar/calendarwindow.h"
#include "common/store/settingsstore.h"
#include "desk/media/mediaresource.h"
#include "desk/start/deskwindows.h"
#include "desk/start/countdownwidget.h"
#include "desk/widget/companionwindow.h"
#include "tests/desk/calendar/fakecalendarhost.h"
#include "tests/desk/cycle/cyclesample.h"
#include "tests/support/fakes.h"
#include "tools/snapshot/snapshot.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using tamsel::desk::CalendarWindow;

// The calendar over its companion picture (faded) on a grey desktop.
class OverCompanion final : public QWidget {
public:
    // An opacity of 0 leaves only the grey fill and the calendar, since the picture is then drawn
    // invisibly.
    OverCompanion(CalendarWindow& form, const QPixmap& picture, double opacity)
        : m_form(form)
        , m_picture(picture)
        , m_opacity(opacity)
    {
        resize(form.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(96, 104, 112));
        p.setOpacity(m_opacity);
        p.drawPixmap(rect(), m_picture);
        p.setOpacity(1.0);
        // The calendar goes on top at full opacity, after the opacity has been reset.
        p.drawPixmap(0, 0, m_form.grab());
    }

private:
    CalendarWindow& m_form;
    QPixmap m_picture;
    double m_opacity;
};

QPixmap backgroundPicture()
{
    // Media resources are set up before the entry's resource path is read.
    tamsel::initMediaResources();
    return QPixmap(tamsel::mediaEntry(int(tamsel::MediaId::Background))->resourcePath);
}

// setUp changes the fake host before the window is built from it; act works on the loaded window
// just before its picture is taken.
struct Scene {
    const char* name;
    std::function<void(tamsel::test::FakeCalendarHost&)> setUp;
    std::function<void(CalendarWindow&)> act;
};

void calendarScenes(const tamsel::snapshot::Saver& save)
{
    const QPixmap picture = backgroundPicture();
    const auto cycleExample = [](tamsel::test::FakeCalendarHost& host) {
        host.cycle = tamsel::test::sampleCycle("2017-04-26", "2017-04-30");
        host.reminder = QStringLiteral("今天：妈妈生日");
    };
    // Builds a setUp that turns the size text into the host's calendar font size, so "9" becomes
    // 9.0.
    const auto sized = [](const char* size) {
        return [size](tamsel::test::FakeCalendarHost& host) {
            host.settings.calendarFontSize = QString::fromLatin1(size).toFloat();
        };
    };
    const Scene scenes[] = {
        {"calendar-april-2017-cycle", cycleExample, {}},
        {"calendar-december-2017", {},
         [](CalendarWindow& f) {
             // Eight nextMonth calls; the scene's name expects April 2017 to become December.
             for (int i = 0; i < 8; ++i)
                 f.nextMonth();
         }},
        {"calendar-rolled-up", {},
         [](CalendarWindow& f) {
             // A move with no buttons at x = 1, sent at once so the window has handled it before
             // the grab.
             QMouseEvent edge(QEvent::MouseMove, QPointF(1, 200), QPointF(1, 200), Qt::NoButton, Qt::NoButton,
                              Qt::NoModifier);
             QCoreApplication::sendEvent(&f, &edge);
         }},
        {"calendar-enlarged", cycleExample, [](CalendarWindow& f) { f.toggleEnlarged(); }},
        {"calendar-font-panel", {}, [](CalendarWindow& f) { f.toggleFontPanel(); }},
        {"calendar-opacity-100",
         [](tamsel::test::FakeCalendarHost& host) {
             host.settings.opacity = QStringLiteral("100");
             // Scaled to cover at least 491 by 396, keeping the picture's aspect ratio.
             host.picture = backgroundPicture().scaled(491, 396, Qt::KeepAspectRatioByExpanding);
         },
         {}},
        {"calendar-size-9", sized("9"), {}},
        {"calendar-size-39", sized("39"), {}},
    };
    for (const Scene& scene : scenes) {
        // Fresh fakes for every scene, with the font list taken from the fonts Qt really has.
        tamsel::test::FakeServices fakes;
        fakes.fonts.names = tamsel::platform::QtFontList().families();
        tamsel::test::FakeCalendarHost host;
        if (scene.setUp)
            scene.setUp(host);
        CalendarWindow form(host);
        form.load();
        // Events run until the window says its fonts are listed, so its font lists are filled in
        // the picture.
        while (!form.fontsListed())
            QCoreApplication::processEvents();
        if (scene.act)
            scene.act(form);
        // With the opacity setting at "100", the background is drawn at 0 opacity instead of the
        // 0.7 fade.
        const bool opaque = host.settings.opacity == QStringLiteral("100");
        OverCompanion view(form, picture, opaque ? 0.0 : 0.7);
        save(QString::fromLatin1(scene.name), view);
    }
}

// tamseldesk started in calendar mode: the owner of the windows shows the
// calendar over the companion window with the program's own picture.
void calendarModeStart(const tamsel::snapshot::Saver& save)
{
    tamsel::test::FakeServices fakes;
    // One folder takes the saved desk settings, the other the settings store, both read when the
    // windows start.
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    tamsel::SettingsStore store(storeDir.path());
    store.setValue(tamsel::kDeskStoreApp, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"),
                   QStringLiteral("1"));
    tamsel::desk::DeskSettings s;
    s.mute = 1;
    tamsel::desk::saveMset(s, dir.path());
    tamsel::desk::DeskWindows windows(dir.path(), store);
    windows.start();
    CalendarWindow* calendar = windows.calendarWindow();
    // Without a calendar window, this scene saves no picture.
    if (calendar == nullptr)
        return;
    // The companion window's own opacity and grab stand in for the faded background here.
    const double alpha = windows.countdownWidget().companion().windowOpacity();
    OverCompanion view(*calendar, windows.countdownWidget().companion().grab(), alpha);
    save(QStringLiteral("calendar-desk-start"), view);
    windows.exitProgram(tamsel::desk::DeskWindows::Quiet);
}

// Both functions go under "calendar", so naming that group renders the eight state pictures and
// the desk start.
const bool registered = tamsel::snapshot::add(QStringLiteral("calendar"), calendarScenes);
const bool registeredStart = tamsel::snapshot::add(QStringLiteral("calendar"), calendarModeStart);

} // namespace
