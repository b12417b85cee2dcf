// The music module's entry point: the light engine where a sound server
// answers, Qt's media player elsewhere if it has all it needs, else nothing:
// a song that cannot play is skipped.

#include "common/platform/musicengines.h"

extern "C" Q_DECL_EXPORT tamsel::platform::MusicEngine*
tamselCreateMusicEngine(std::function<void(int)> onStateChanged)
{
    using namespace tamsel::platform;
    if (auto engine = makeSinkMusicEngine(onStateChanged))
        return engine.release();
    if (!mediaPlayerElementsPresent())
        return nullptr;
    return makeMediaPlayerEngine(std::move(onStateChanged)).release();
}
