#pragma once

#include <QString>

namespace tamsel::platform {

// One start-with-system entry.
struct AutostartEntry {
    QString name;    // what the entry is found by: the executable's name
    QString command; // the program, with its full path
    QString title;   // as the desktop's start-up settings list it
    QString icon;    // an icon theme name or a file
};

// The start-with-system entry: an XDG autostart file on Linux desktops.
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool setEntry(const AutostartEntry& entry) = 0;
    virtual bool removeEntry(const QString& name) = 0;
    virtual QString entry(const QString& name) const = 0; // the command, or empty
};

class XdgAutostart final : public Autostart {
public:
    // folder defaults to <per-user config>/autostart
    explicit XdgAutostart(QString folder = {});
    bool setEntry(const AutostartEntry& entry) override;
    bool removeEntry(const QString& name) override;
    QString entry(const QString& name) const override;

private:
    QString path(const QString& name) const;
    QString m_folder;
};

} // namespace tamsel::platform
