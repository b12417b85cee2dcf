#include "desk/start/deskmain.h"

#include "common/platform/chineseui.h"
#include "common/platform/helpviewer.h"
#include "common/platform/instancebeacon.h"
#include "common/platform/plainbox.h"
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

int runDesk(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamseldesk"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installChineseUi(app);
    platform::installRealServices();

    // One instance per user and data folder: two would write the same files.
    const QString programDir = platform::programDirectory();
    platform::SingleInstance instance(QLatin1Char('.') + platform::userInstanceName(QStringLiteral("tamseldesk")),
                                      programDir);
    platform::InstanceBeacon beacon(QStringLiteral("tamseldesk"), programDir);
    if (!instance.acquired()) {
        // The running instance brings its view to the front; this one ends.
        beacon.knock();
        const QString text = QStringLiteral("程序已打开！");
        QMessageBox box(QMessageBox::Information, QStringLiteral("tamseldesk"), text, QMessageBox::Ok);
        platform::makePlainBox(box, QStringLiteral("tamseldesk"));
        // Ready for a request to end before saying anything, so that it always
        // ends through the box.
        platform::onTerminationRequest(&box, [&box] { box.reject(); });
        std::fprintf(stderr, "tamseldesk: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        box.exec();
        return 1;
    }

    SettingsStore store;
    DeskWindows windows(programDir, store);
    beacon.listen();
    windows.answerKnocks(beacon);

    // Told to end from outside, or the session ends: save quietly, and close
    // a help page left open at the end.
    platform::onTerminationRequest(&windows, [&windows] {
        windows.exitProgram(DeskWindows::Quiet);
        platform::closeHelpViewers();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &windows,
                     [&windows] { windows.exitProgram(DeskWindows::Quiet); });
    windows.start();
    const int status = QApplication::exec();
    // Everything is saved and the windows are gone; a help page shown in the
    // program's own viewer stays until it is closed, as a browser's would.
    QObject::disconnect(&beacon, nullptr, &windows, nullptr);
    platform::waitForHelpViewers();
    return status;
}

} // namespace tamsel::desk
