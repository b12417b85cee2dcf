#include "common/platform/services.h"

#include <cstdio>

namespace tamsel::platform {
namespace {

class RefusingPowerOff final : public PowerOff {
public:
    void powerOff(int delaySeconds) override
    {
        // It only writes a line to standard error; the computer stays on.
        std::fprintf(stderr, "tamsel: power-off in %d s requested, but no power-off service is installed\n",
                     delaySeconds);
    }
};

class NoWebOpener final : public WebOpener {
public:
    bool open(const QString&) override { return false; }
};

class SilentPlayer final : public MusicPlayer {
public:
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const override { return m_enabled; }
    void setAddress(const QString& path) override { m_address = path; }
    QString address() const override { return m_address; }

private:
    // The player starts disabled, and storing an address plays nothing.
    bool m_enabled = false;
    QString m_address;
};

class NoTray final : public Tray {
public:
    bool add(const QString&, const QString&) override { return false; }
    bool restore() override { return false; }
    void remove() override {}
    bool isShown() const override { return false; }
    bool available() const override { return false; }
    void setMenu(QMenu*) override {}
    bool opensMenuItself() const override { return false; }
};

class NoAutostart final : public Autostart {
public:
    bool setEntry(const AutostartEntry&) override { return false; }
    bool removeEntry(const QString&) override { return false; }
    QString entry(const QString&) const override { return {}; }
};

class NoFonts final : public FontList {
public:
    QStringList families() const override { return {}; }
};

Services standIns()
{
    // These are function statics, so every table from standIns points at the same objects, which
    // live until the program ends.
    static SystemClock clock;
    static RefusingPowerOff powerOff;
    static NoWebOpener web;
    static NoAutostart autostart;
    static SilentPlayer music;
    static NoTray tray;
    static NoFonts fonts;
    return {&clock, &powerOff, &web, &autostart, &music, &tray, &fonts};
}

} // namespace

Services& services()
{
    static Services current = standIns();
    return current;
}

void resetServices()
{
    services() = standIns();
}

} // namespace tamsel::platform
