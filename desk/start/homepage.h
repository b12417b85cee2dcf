#pragma once

#include <QString>

namespace tamsel {
class SettingsStore;
}

namespace tamsel::desk {

// The help page written beside the program with the other media files.
inline const QString kHelpPageFile = QStringLiteral("help.html");

// The home page address: the store entry when set, else the help page in
// the program directory as a file address.
QString storedHomePage(const SettingsStore& store, const QString& programDir);

} // namespace tamsel::desk
