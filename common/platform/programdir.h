#pragma once

#include <QString>

namespace tamsel::platform {

// Where the program keeps its files: the executable's own folder when it is
// writable (a portable copy), otherwise the per-user data folder.
QString programDirectory();

// The rule itself, for a given executable folder.
QString programDirectoryFor(const QString& executableDir);

} // namespace tamsel::platform
