// The music module's entry point: the light engine where a sound server
// answers, Qt's media player elsewhere.

#include "common/platform/musicengines.h"

extern "C" Q_DECL_EXPORT tamsel::platform::MusicEngine*
tamselCreateMusicEngine(std::function<void(int)> onStateChanged)
{
    using namespace tamsel::platform;
    if (auto engine = makeSinkMusicEngine(onStateChanged))
        return engine.release();
    return makeMediaPlayerEngine(std::move(onStateChanged)).release();
}
