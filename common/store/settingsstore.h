#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tamsel {

// The application name under which tamseldesk keeps its entries.
inline const QString kDeskStoreApp = QStringLiteral("tamseldesk");

// The per-user store of text values addressed by application, section and
// key. Section and key names match without regard to letter case: values
// written under "form1.Text2(1)" are read back under "form1.text2(1)".
//
// Each application has one small INI file of its own in the store folder.
// Every change is written through at once, whole or not at all.
class SettingsStore {
public:
    // The usual folder: <per-user config>/tamsel.
    static QString defaultFolder();

    explicit SettingsStore(QString folder = defaultFolder());

    // Missing entries read as empty.
    QString value(const QString& app, const QString& section, const QString& key) const;

    // Returns false when the file could not be written; the value is kept in
    // memory either way and goes out with the next successful write.
    bool setValue(const QString& app, const QString& section, const QString& key, const QString& value);

    // Removes a whole section (used when resetting stored data).
    bool removeSection(const QString& app, const QString& section);

    QString filePath(const QString& app) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    struct AppData {
        QString app;
        std::vector<Section> sections;
        bool damaged = false; // some lines of the file could not be read
    };

    AppData& load(const QString& app) const;
    bool save(AppData& data) const;

    QString m_folder;
    mutable std::vector<AppData> m_apps;
};

} // namespace tamsel
