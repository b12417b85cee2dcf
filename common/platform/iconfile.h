#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace tamsel::platform {

// Every picture an icon file holds (all sizes of an .ico), read as `format`,
// or as the image format the file's suffix names. QIcon(path) would first ask the MIME database what
// the file is, which loads the MIME cache and a regular-expression engine.
// Null when nothing in the file could be read.
QIcon iconFromFile(const QString& path, const QByteArray& format = {});

} // namespace tamsel::platform
