#include "desk/start/deskmain.h"

#include "common/platform/programdir.h"
#include "common/platform/services.h"
#include "common/platform/singleinstance.h"
#include "common/platform/systempoweroff.h"
#include "common/platform/termination.h"
#include "common/store/settingsstore.h"
#include "desk/cycle/form6.h"
#include "desk/start/form1.h"

#include <QApplication>
#include <QMenu>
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
    if (!instance.acquired()) {
        const QString text = QStringLiteral("程序已打开！");
        std::fprintf(stderr, "tamseldesk: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        QMessageBox::information(nullptr, QStringLiteral("tamseldesk"), text, QMessageBox::Ok);
        return 0;
    }

    SettingsStore store;
    Form6 form6(store);
    QMenu trayMenu;
    DeskHooks hooks;
    hooks.startCycleTimerIfDue = [&form6] {
        if (form6.rangeExpired())
            form6.startRollForward();
    };
    hooks.closeOtherWindows = [&form6] { form6.unload(); };
    hooks.trayMenu = [&trayMenu] { return &trayMenu; };
    Form1 form1(platform::programDirectory(), store, hooks);
    trayMenu.addAction(QStringLiteral("红色警报"), &form6, &Form6::openWithPassword);
    trayMenu.addAction(QStringLiteral("退出"), &form1, &Form1::exitProgram);

    platform::onTerminationRequest(&form1, [&form1] { form1.exitProgram(); });
    // A session that ends without asking first still saves.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form1, [&form1, &form6] {
        form6.unload();
        form1.Form_unLoad();
    });
    form1.Form_Load();
    return QApplication::exec();
}

} // namespace tamsel::desk
