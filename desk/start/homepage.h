#pragma once

#include <QString>

namespace tamsel {
class SettingsStore;
}

namespace tamsel::desk {

// The home page the tray menu opens: a store entry of tamseldesk. Empty or
// unusable, it is the help page in the program directory.
inline const QString kHomePageSection = QStringLiteral("HomePage");
inline const QString kHomePageKey = QStringLiteral("Address");

// The address used when the store holds none: the help page as a file:// address.
QString defaultHomePage(const QString& programDir);

// The stored address when it is an absolute http, https or file address,
// otherwise the default. Other schemes are refused because the address is
// handed to the desktop's opener, which would also start programs.
QString storedHomePage(const SettingsStore& store, const QString& programDir);

} // namespace tamsel::desk
