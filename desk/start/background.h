#pragma once

#include "desk/settings/desksettings.h"

#include <QString>

#include <functional>

namespace tamsel::desk {

// Which picture lies behind the widget. Later rules override earlier ones:
// the user's picture, then the default Data/baobao.jpg (or .jpeg) when no
// picture was chosen, and the built-in one when "背景还原" is on. An empty
// path with builtIn false means no picture could be chosen.
struct BackgroundChoice {
    QString path;
    bool builtIn = false;
};

BackgroundChoice chooseBackground(const DeskSettings& settings, const QString& programDir,
                                  const std::function<bool(const QString&)>& exists);

} // namespace tamsel::desk
