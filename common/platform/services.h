#pragma once

#include "common/platform/autostart.h"
#include "common/platform/clock.h"
#include "common/platform/fontlist.h"
#include "common/platform/musicplayer.h"
#include "common/platform/poweroff.h"
#include "common/platform/tray.h"
#include "common/platform/webopener.h"

namespace tamsel::platform {

// The operating-system services the windows use. Until a program installs
// the real ones, harmless stand-ins answer: the power-off refuses, the web
// opener, autostart and player do nothing, there is no tray icon.
struct Services {
    Clock* clock;
    PowerOff* powerOff;
    WebOpener* web;
    Autostart* autostart;
    MusicPlayer* music;
    Tray* tray;
    FontList* fonts;
};

Services& services();

// Puts back the stand-ins (tests call this between cases).
void resetServices();

} // namespace tamsel::platform
