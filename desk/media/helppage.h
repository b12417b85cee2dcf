#pragma once

#include <QString>

namespace tamsel {

// The help page that ships inside the program: its features, the contest hot
// keys and its files, as one HTML page written to the program directory.
inline const QString kHelpPageFileName = QStringLiteral("help.html");

// Qt resource path of the embedded page.
QString helpPageResourcePath();

// Where the page lives in a program directory, as a path and as a file:// address.
QString helpPagePath(const QString& programDir);
QString helpPageAddress(const QString& programDir);

// Writes the embedded page to the program directory when it is missing or
// differs, so that it always describes the running version. False when it
// cannot be written. Never throws.
bool exportHelpPage(const QString& programDir) noexcept;

} // namespace tamsel
