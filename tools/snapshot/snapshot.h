#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tamsel::snapshot {

// Saves a window's picture as <folder>/<name>.png.
using Saver = std::function<void(const QString& name, QWidget& window)>;
using Scene = std::function<void(const Saver& save)>;

// Registers a scene; each subsystem's snap_*.cpp calls this from a static.
bool add(const QString& group, Scene scene);

} // namespace tamsel::snapshot
