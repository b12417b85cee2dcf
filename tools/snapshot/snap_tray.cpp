// The tray menu as it pops up.

#include "common/platform/services.h"
#include "common/store/settingsstore.h"
#include "desk/settings/desksettings.h"
#include "desk/start/deskwindows.h"
#include "tools/snapshot/snapshot.h"

#include <QMenu>
#include <QTemporaryDir>

namespace {

// Starts a full DeskWindows in temporary folders with sound muted, saves its tray menu, then exits
// quietly and resets the services.
void trayScenes(const tamsel::snapshot::Saver& save)
{
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    tamsel::SettingsStore store(storeDir.path());
    tamsel::desk::DeskSettings s;
    s.mute = 1;
    tamsel::desk::saveMset(s, dir.path());
    tamsel::desk::DeskWindows windows(dir.path(), store);
    windows.start();
    QMenu& menu = windows.trayMenu();
    // adjustSize gives the menu its real size without popping it up, so the picture has the right
    // dimensions.
    menu.adjustSize();
    save(QStringLiteral("tray-menu"), menu);
    windows.exitProgram(tamsel::desk::DeskWindows::Quiet);
    tamsel::platform::resetServices();
}

const bool registered = tamsel::snapshot::add(QStringLiteral("tray"), trayScenes);

} // namespace
