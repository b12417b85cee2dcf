#pragma once

#include <QIcon>
#include <QString>

namespace tamsel::platform {

// A program's icon for its windows, its boxes and the taskbar: the one its
// menu entry installs in the icon theme, else the copy built into the
// program. Null for a program that has none.
QIcon programIcon(const QString& program);

} // namespace tamsel::platform
