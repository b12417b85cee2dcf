#include "common/text/linefile.h"

#include "common/text/gbk.h"

#include <QFile>
#include <QSaveFile>

namespace tamsel::text {

QStringList splitGbkLines(const QByteArray& bytes, qsizetype maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n && (maxLines < 0 || lines.size() < maxLines)) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.append(fromGbk(bytes.mid(start, end - start)));
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            start = end + 2;
        else
            start = end + 1;
    }
    return lines;
}

QByteArray readCapped(QFile& file)
{
    // A plain read(cap) reserves the whole cap up front.
    if (file.isSequential())
        return file.read(kMaxLineFileBytes);
    return file.read(qBound(qint64(0), file.size() - file.pos(), kMaxLineFileBytes));
}

std::optional<QStringList> readGbkLines(const QString& path, qsizetype maxLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = readCapped(file);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return splitGbkLines(bytes, maxLines);
}

QByteArray joinGbkLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += toGbk(line);
        out += "\r\n";
    }
    return out;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // The bytes may sit in the file's buffer until flushed: a full disk shows
    // only there, and committing after it would put an empty or cut file in
    // the old one's place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

bool writeGbkLines(const QString& path, const QStringList& lines)
{
    return writeFileAtomically(path, joinGbkLines(lines));
}

} // namespace tamsel::text
