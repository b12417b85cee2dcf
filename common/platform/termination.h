#pragma once

#include <QObject>

#include <functional>

namespace tamsel::platform {

// Runs `handler` on the UI thread when the process is asked to end from
// outside (SIGTERM, SIGINT, SIGHUP: logout, kill, Ctrl+C), so the program can
// save before it goes. The handler is dropped when `context` is destroyed.
void onTerminationRequest(QObject* context, std::function<void()> handler);

} // namespace tamsel::platform
