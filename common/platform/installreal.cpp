#include "common/platform/qtimpl.h"
#include "common/platform/services.h"
#include "common/platform/systempoweroff.h"

#include <QCoreApplication>

namespace tamsel::platform {

void installRealServices()
{
    static SystemPowerOff powerOff;
    static QtWebOpener web;
    static XdgAutostart autostart;
    // QObjects belong to the application so that they go before it does.
    auto* music = new QtMusicPlayer(QCoreApplication::instance());
    auto* tray = new QtTray(QCoreApplication::instance());
    static QtFontList fonts;
    Services& s = services();
    s.powerOff = &powerOff;
    s.web = &web;
    s.autostart = &autostart;
    s.music = music;
    s.tray = tray;
    s.fonts = &fonts;
    installCjkFontSubstitutions();
}

} // namespace tamsel::platform
