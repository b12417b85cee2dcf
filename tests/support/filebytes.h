#pragma once

// A whole file's bytes in tests; empty when it cannot be read.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tamsel::test {

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tamsel::test
