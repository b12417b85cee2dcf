#pragma once

#include "common/platform/musicengine.h"

#include <memory>

namespace tamsel::platform {

// MP3 decoded in the program and played through the sound server; nothing
// when no sound server answers.
std::unique_ptr<MusicEngine> makeSinkMusicEngine(std::function<void(int)> onStateChanged);
// Qt's media player, with its whole decoding framework; it also reaches
// systems whose only sound is ALSA. Made only where the elements it is built
// from are all installed.
std::unique_ptr<MusicEngine> makeMediaPlayerEngine(std::function<void(int)> onStateChanged);
bool mediaPlayerElementsPresent();

} // namespace tamsel::platform
