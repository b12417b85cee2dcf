#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tamsel::text {

// Files and network messages are in GBK, the code page of the Windows
// systems the suite grew up on.

// Bytes that are not valid GBK become replacement characters; never fails.
QString fromGbk(const QByteArray& bytes);

// Characters GBK cannot hold are written as "?"; never fails.
QByteArray toGbk(const QString& text);

// The characters (whole code points) of `text` that GBK cannot hold, in
// order, each once.
QStringList charactersGbkCannotHold(const QString& text);

} // namespace tamsel::text
