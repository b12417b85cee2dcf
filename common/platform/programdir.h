#pragma once

#include <QString>

namespace tamsel::platform {

// Where the program keeps its files: the executable's own folder when it is
// writable (a portable copy), otherwise the per-user data folder. An installed
// copy always uses the per-user folder, also when it could write beside itself
// (run as root, or unpacked into a folder of the user's).
// The per-user folder is made when it is the one.
QString programDirectory();

// The same folder for a command that only reads: nothing is made, and the
// folder may not exist.
QString programDirectoryToRead();

// Whether the per-user folder is made when it is the one chosen.
enum class MakeFolder { Yes, No };

// The rule itself, for a given executable folder. A program is installed when
// the folder is a "bin" whose sibling share/applications holds
// <programName>.desktop; an empty programName skips that test.
QString programDirectoryFor(const QString& executableDir, const QString& programName = {},
                            MakeFolder make = MakeFolder::Yes);

} // namespace tamsel::platform
