#pragma once

// Figures of a running process from /proc, for tests and probes that
// report how much memory a program holds.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tamsel::test {

// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); -1 if unknown.
inline long procStatusKiB(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace tamsel::test
