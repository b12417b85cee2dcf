#include "desk/start/deskmain.h"

#include "common/platform/instancebeacon.h"
#include "common/platform/programdir.h"
#include "common/platform/services.h"
#include "common/platform/singleinstance.h"
#include "common/platform/systempoweroff.h"
#include "common/platform/termination.h"
#include "common/store/settingsstore.h"
#include "desk/start/deskwindows.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace tamsel::desk {

int Main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamseldesk"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installRealServices();

    platform::SingleInstance instance(QStringLiteral("tamseldesk"));
    platform::InstanceBeacon beacon(QStringLiteral("tamseldesk"));
    if (!instance.acquired()) {
        // The running instance brings its view to the front; this one ends.
        beacon.knock();
        const QString text = QStringLiteral("程序已打开！");
        QMessageBox box(QMessageBox::Information, QStringLiteral("tamseldesk"), text, QMessageBox::Ok);
        // Ready for a request to end before saying anything, so that it always
        // ends through the box.
        platform::onTerminationRequest(&box, [&box] { box.reject(); });
        std::fprintf(stderr, "tamseldesk: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        box.exec();
        return 1;
    }

    SettingsStore store;
    DeskWindows windows(platform::programDirectory(), store);
    beacon.listen();
    windows.answerKnocks(beacon);

    // Told to end from outside, or the session ends: save quietly.
    platform::onTerminationRequest(&windows, [&windows] { windows.exitProgram(DeskWindows::Quiet); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &windows,
                     [&windows] { windows.exitProgram(DeskWindows::Quiet); });
    windows.start();
    return QApplication::exec();
}

} // namespace tamsel::desk
