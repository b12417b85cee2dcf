#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamsel::text {

// Text files of the program are GBK with CR LF line ends.

// Upper bound on what is read from one of these files; they are small, and a
// damaged or hostile file must not make the program allocate without bound.
inline constexpr qint64 kMaxLineFileBytes = 16 * 1024 * 1024;

// Reads at most kMaxLineFileBytes from an open file, allocating for what the
// file holds rather than for the cap.
QByteArray readCapped(QFile& file);

// Splits GBK bytes into lines at CR LF (a lone LF or CR also ends a line).
// A final line end does not start another line.
QStringList splitGbkLines(const QByteArray& bytes, qsizetype maxLines = -1);

// The lines of a file, or nothing when it cannot be read. At most maxLines
// lines are returned when maxLines >= 0.
std::optional<QStringList> readGbkLines(const QString& path, qsizetype maxLines = -1);

// Joins lines with CR LF after every line, encoded in GBK.
QByteArray joinGbkLines(const QStringList& lines);

// Writes bytes whole or not at all (temporary file, then rename); on
// failure, says why in `error` when given.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Convenience: joinGbkLines + writeFileAtomically.
bool writeGbkLines(const QString& path, const QStringList& lines);

} // namespace tamsel::text
