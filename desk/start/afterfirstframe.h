#pragma once

#include <functional>

class QWidget;

namespace tamsel::desk {

// Runs `work` once, right after `window` has drawn itself for the first time
// (or after `latestMs` if it is not drawn by then), so that work the first
// frame does not need does not hold the frame back.
void afterFirstFrame(QWidget& window, std::function<void()> work, int latestMs = 1000);

} // namespace tamsel::desk
