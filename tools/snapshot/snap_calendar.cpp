// Pictures of the calendar window in its main states, over the faded
// background picture as a person sees it.

#include "common/platform/qtimpl.h"
#include "desk/calendar/calendarparts.h"
#include "desk/calendar/frmmain.h"
#include "desk/media/mediaresource.h"
#include "tests/desk/calendar/fakecalendarhost.h"
#include "tests/desk/cycle/cyclesample.h"
#include "tests/support/fakes.h"
#include "tools/snapshot/snapshot.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

using tamsel::desk::frmMain;

// The calendar over its companion picture (faded) on a grey desktop.
class OverCompanion final : public QWidget {
public:
    OverCompanion(frmMain& form, const QPixmap& picture, double opacity)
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
        p.drawPixmap(0, 0, m_form.grab());
    }

private:
    frmMain& m_form;
    QPixmap m_picture;
    double m_opacity;
};

QPixmap backgroundPicture()
{
    tamsel::initMediaResources();
    return QPixmap(tamsel::mediaEntry(int(tamsel::MediaId::Background))->resourcePath);
}

struct Scene {
    const char* name;
    std::function<void(tamsel::test::FakeCalendarHost&)> setUp;
    std::function<void(frmMain&)> act;
};

void calendarScenes(const tamsel::snapshot::Saver& save)
{
    const QPixmap picture = backgroundPicture();
    const auto cycleExample = [](tamsel::test::FakeCalendarHost& host) {
        host.cycle = tamsel::test::sampleCycle("2017-04-26", "2017-04-30");
        host.reminder = QStringLiteral("今天：妈妈生日");
    };
    const auto sized = [](const char* size) {
        return [size](tamsel::test::FakeCalendarHost& host) {
            host.settings.calendarFontSize = QString::fromLatin1(size).toFloat();
        };
    };
    const Scene scenes[] = {
        {"calendar-april-2017-cycle", cycleExample, {}},
        {"calendar-december-2017", {},
         [](frmMain& f) {
             for (int i = 0; i < 8; ++i)
                 f.Label5_Click();
         }},
        {"calendar-rolled-up", {},
         [](frmMain& f) {
             QMouseEvent edge(QEvent::MouseMove, QPointF(1, 200), QPointF(1, 200), Qt::NoButton, Qt::NoButton,
                              Qt::NoModifier);
             QCoreApplication::sendEvent(&f, &edge);
         }},
        {"calendar-enlarged", cycleExample, [](frmMain& f) { f.Label2_Click(); }},
        {"calendar-font-panel", {}, [](frmMain& f) { f.Label7_Click(); }},
        {"calendar-opacity-100",
         [](tamsel::test::FakeCalendarHost& host) {
             host.settings.opacity = QStringLiteral("100");
             host.picture = backgroundPicture().scaled(491, 396, Qt::KeepAspectRatioByExpanding);
         },
         {}},
        {"calendar-size-9", sized("9"), {}},
        {"calendar-size-39", sized("39"), {}},
    };
    for (const Scene& scene : scenes) {
        tamsel::test::FakeServices fakes;
        fakes.fonts.names = tamsel::platform::QtFontList().families();
        tamsel::test::FakeCalendarHost host;
        if (scene.setUp)
            scene.setUp(host);
        frmMain form(host);
        form.Form_Load();
        while (!form.fontsListed())
            QCoreApplication::processEvents();
        if (scene.act)
            scene.act(form);
        const bool opaque = host.settings.opacity == QStringLiteral("100");
        OverCompanion view(form, picture, opaque ? 0.0 : 0.7);
        save(QString::fromLatin1(scene.name), view);
    }
}

const bool registered = tamsel::snapshot::add(QStringLiteral("calendar"), calendarScenes);

} // namespace
