#pragma once

#include <QString>

#include <functional>

namespace tamsel::platform {

// The part of the music player that makes sound. It lives in a module of
// its own, loaded on the first sound, so that a muted program never maps
// the multimedia libraries.
class MusicEngine {
public:
    virtual ~MusicEngine() = default;
    virtual void play(const QString& path) = 0;
    virtual void stop() = 0;
    virtual bool playing() const = 0;
};

// The module's one entry point; the callback gets MusicPlayer::State values.
using CreateMusicEngine = MusicEngine* (*)(std::function<void(int)> onStateChanged);
inline constexpr char kCreateMusicEngine[] = "tamselCreateMusicEngine";
inline constexpr char kMusicModuleName[] = "tamseldesk-music.so";

} // namespace tamsel::platform
