#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace tamsel::test {

// Where a QTemporaryDir goes for tests that write thousands of files: the
// memory file system when there is one, so that every atomic save does not
// wait on a disk sync. Renames and kills behave there as on a disk.
inline QString memoryTempTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/tamsel-test-XXXXXX");
}

} // namespace tamsel::test
