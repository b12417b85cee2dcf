/*
 * Writes, reads and removes XDG .desktop autostart files in one folder. path() turns a name into a
 * file name in that folder. setEntry writes Exec quoted by quoteExecArgument and TryExec escaped
 * by escapeString, and entry() reads the Exec value back through unquoteExec.
 */
#include "common/platform/autostart.h"

#include "common/text/linefile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tamsel::platform {
namespace {

// Desktop-entry Exec values quote arguments with double quotes; inside them
// the characters " ` $ \ are escaped with a backslash.
QString quoteExecArgument(const QString& arg)
{
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        // For example, a"b$ becomes "a\"b\$".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// Other string values escape only the backslash and line breaks.
QString escapeString(const QString& value)
{
    QString out = value;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\r', QStringLiteral("\\r"));
    return out;
}

QString unquoteExec(const QString& exec)
{
    // A value not wrapped in double quotes is returned as it stands. The size check rules out a
    // lone quote, which both starts and ends with one.
    if (!exec.startsWith(u'"') || !exec.endsWith(u'"') || exec.size() < 2)
        return exec;
    QString out;
    for (qsizetype i = 1; i + 1 < exec.size(); ++i) {
        // A backslash is dropped and the next character kept, unless that next character is the
        // closing quote. For example, "a\"b" gives a"b.
        if (exec[i] == u'\\' && i + 2 < exec.size())
            ++i;
        out += exec[i];
    }
    return out;
}

} // namespace

XdgAutostart::XdgAutostart(QString folder)
    : m_folder(folder.isEmpty()
                   ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart")
                   : std::move(folder))
{
}

QString XdgAutostart::path(const QString& name) const
{
    QString safe;
    for (QChar c : name)
        safe += (c.isLetterOrNumber() || c == u'-' || c == u'_') ? c : u'_';
    return m_folder + u'/' + safe + QStringLiteral(".desktop");
}

bool XdgAutostart::setEntry(const QString& name, const QString& command)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder))
        return false;
    // TryExec: once the program is removed, the session skips the entry.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nIcon=%2\nTryExec=%3\nExec=%4\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(name, name, escapeString(command), quoteExecArgument(command));
    return text::writeFileAtomically(path(name), text.toUtf8());
}

bool XdgAutostart::removeEntry(const QString& name)
{
    const QString p = path(name);
    // A missing file counts as removed.
    return !QFile::exists(p) || QFile::remove(p);
}

QString XdgAutostart::entry(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first Exec= line counts; its value is trimmed before unquoting.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Exec="))
            return unquoteExec(QString::fromUtf8(line.mid(5)).trimmed());
    return {};
}

} // namespace tamsel::platform
