/*
 * Keeps per-application settings in memory, filling a cache from one INI file per application on
 * first use and writing the whole file back after every change. value, setValue and removeSection
 * each start with load, which returns the cached AppData whose name matches without regard to
 * case, or parses the file; the two changing calls then end with save, which serialises every
 * section and replaces the file in one atomic write. Values are escaped so an entry is one line.
 * Lines that cannot be read mark the data damaged, and the next save keeps the old file beside the
 * new one.
 */
#include "common/store/settingsstore.h"

#include "common/text/linefile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tamsel {
namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Values may hold anything; line ends and the escape character are escaped
// so that one entry is always one line.
QString escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        // The backslash itself is escaped so a literal backslash followed by n is not read back as
        // a line end: the text C:\n becomes C:\\n, which unescape turns back into a backslash and
        // a plain n.
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// Reverses escape. Returns false on a backslash at the very end or before anything but \, n or r;
// the caller then counts the line as damaged, and out may hold a partial result.
bool unescape(QStringView text, QString& out)
{
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i].unicode()) {
        case u'\\': out += u'\\'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        default: return false;
        }
    }
    return true;
}

} // namespace

QString SettingsStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tamsel");
}

SettingsStore::SettingsStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString SettingsStore::filePath(const QString& app) const
{
    // The name is lower-cased, so "TamselDesk" and "tamseldesk" share one file, just as load
    // matches them to one cache entry.
    return m_folder + u'/' + app.toLower() + QStringLiteral(".ini");
}

SettingsStore::AppData& SettingsStore::load(const QString& app) const
{
    // The reference returned points into m_apps; pushing a new application's data later may move
    // it, so it holds only until the next load of an unseen name.
    for (AppData& data : m_apps)
        if (sameName(data.app, app))
            return data;

    AppData data;
    data.app = app;
    QFile file(filePath(app));
    // A file that cannot be opened, such as one not yet written, gives empty data that is cached
    // but not marked damaged.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = text::readCapped(file);
        // A line is taken only when it is whole: a file cut short mid-line
        // keeps everything before the cut.
        const QList<QByteArray> lines = bytes.split('\n');
        // Null until the first [section] line; an entry before any header counts as damage.
        Section* current = nullptr;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool lastLine = i + 1 == lines.size();
            const QString line = QString::fromUtf8(lines[i]).trimmed();
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            // After split, a file ending in a line end has an empty last piece that the check
            // above skips, so a non-empty last piece means the file was cut. For "a=1\nb=" the
            // piece "b=" is dropped and the data is marked damaged.
            if (lastLine && !bytes.endsWith('\n')) {
                data.damaged = true;
                break;
            }
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                const QString name = line.mid(1, line.size() - 2);
                data.sections.push_back({name, {}});
                current = &data.sections.back();
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            QString value;
            // The key is cut at the first '=', so a value may itself hold '='; an empty key (eq is
            // 0) or no '=' at all (eq is -1) is damage.
            if (current == nullptr || eq <= 0 || !unescape(QStringView(line).mid(eq + 1), value)) {
                data.damaged = true;
                continue;
            }
            current->entries.push_back({line.left(eq), value});
        }
    }
    m_apps.push_back(std::move(data));
    return m_apps.back();
}

bool SettingsStore::save(AppData& data) const
{
    QByteArray out;
    for (const Section& section : data.sections) {
        out += '[' + section.name.toUtf8() + "]\n";
        for (const Entry& e : section.entries)
            out += e.key.toUtf8() + '=' + escape(e.value).toUtf8() + '\n';
    }
    if (!QDir().mkpath(m_folder))
        return false;
    const QString path = filePath(data.app);
    // QFile::copy does not overwrite an existing file, hence the remove first; only the latest
    // damaged file is kept.
    if (data.damaged) {
        // Keep the damaged original beside the new file instead of silently
        // replacing it with only what could be read from it.
        QFile::remove(path + QStringLiteral(".damaged"));
        QFile::copy(path, path + QStringLiteral(".damaged"));
    }
    if (!text::writeFileAtomically(path, out))
        return false;
    // Cleared only after a successful write, so a failed save makes the backup again on the next
    // attempt.
    data.damaged = false;
    return true;
}

QString SettingsStore::value(const QString& app, const QString& section, const QString& key) const
{
    const AppData& data = load(app);
    // Sections are searched in file order and the first matching key wins, so a key missing from
    // one section of the name is still found in a later duplicate.
    for (const Section& s : data.sections) {
        if (!sameName(s.name, section))
            continue;
        for (const Entry& e : s.entries)
            if (sameName(e.key, key))
                return e.value;
    }
    return {};
}

bool SettingsStore::setValue(const QString& app, const QString& section, const QString& key, const QString& value)
{
    AppData& data = load(app);
    Section* target = nullptr;
    // No break: with duplicate sections the last matching one receives the value.
    for (Section& s : data.sections)
        if (sameName(s.name, section))
            target = &s;
    if (target == nullptr) {
        data.sections.push_back({section, {}});
        target = &data.sections.back();
    }
    bool found = false;
    // Every entry with a matching key is set, so duplicates all read back the new value.
    for (Entry& e : target->entries) {
        if (sameName(e.key, key)) {
            e.value = value;
            found = true;
        }
    }
    if (!found)
        target->entries.push_back({key, value});
    // The change is already in the cache, so it survives a failed write and goes out with the next
    // successful one.
    return save(data);
}

bool SettingsStore::removeSection(const QString& app, const QString& section)
{
    AppData& data = load(app);
    // Every section of that name goes, duplicates included.
    std::erase_if(data.sections, [&](const Section& s) { return sameName(s.name, section); });
    return save(data);
}

} // namespace tamsel
