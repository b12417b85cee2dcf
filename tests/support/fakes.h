/*
 * Test implementations of the platform service interfaces that record what the code under test
 * asks of them and let the test choose their answers. FakeServices owns one of each, points
 * platform::services() at their addresses for its lifetime and resets the services on destruction,
 * so it cannot be copied and must outlive any code reaching the services. Public fields let tests
 * read recorded calls and set answers directly.
 */
#pragma once

// Stand-ins for the operating-system seams, installed by tests.

#include "common/platform/services.h"

#include <QDateTime>
#include <QStringList>

#include <map>
#include <vector>

namespace tamsel::test {

// Wall time and tick move only when a test says so: advanceMs moves both together, e.g.
// advanceMs(1500) from tick 0 gives tick 1500 and a time 1.5 s later, while set and setTick change
// one alone.
class FakeClock final : public platform::Clock {
public:
    QDateTime now() const override { return m_now; }
    qint64 tickMs() const override { return m_tick; }
    void set(const QDateTime& now) { m_now = now; }
    void advanceMs(qint64 ms)
    {
        m_tick += ms;
        m_now = m_now.addMSecs(ms);
    }
    void setTick(qint64 tick) { m_tick = tick; }

private:
    QDateTime m_now = QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9));
    qint64 m_tick = 0;
};

// Records each requested delay in call order.
class FakePowerOff final : public platform::PowerOff {
public:
    void powerOff(int delaySeconds) override { calls.push_back(delaySeconds); }
    std::vector<int> calls;
};

class FakeWebOpener final : public platform::WebOpener {
public:
    // Records every address, including when opens is false.
    bool open(const QString& address) override
    {
        opened << address;
        return opens;
    }
    QStringList opened;
    bool opens = true; // false: no browser took the page
};

class FakeAutostart final : public platform::Autostart {
public:
    // A second entry for the same name replaces the first command; last keeps the whole entry most
    // recently set.
    bool setEntry(const platform::AutostartEntry& entry) override
    {
        entries[entry.name] = entry.command;
        last = entry;
        return true;
    }
    // Removing a name that is not there still succeeds.
    bool removeEntry(const QString& name) override
    {
        entries.erase(name);
        return true;
    }
    QString entry(const QString& name) const override
    {
        const auto it = entries.find(name);
        return it == entries.end() ? QString() : it->second;
    }
    std::map<QString, QString> entries;
    platform::AutostartEntry last;
};

class FakeMusicPlayer final : public platform::MusicPlayer {
public:
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const override { return m_enabled; }
    // m_address keeps only the latest path; addresses keeps every path in order, repeats included.
    void setAddress(const QString& path) override
    {
        m_address = path;
        addresses << path;
    }
    QString address() const override { return m_address; }
    QStringList addresses;

private:
    bool m_enabled = true;
    QString m_address;
};

class FakeTray final : public platform::Tray {
public:
    // Each try counts and records its icon and tip, then fails while failuresLeft lasts: with
    // failuresLeft 2, the third add is the first to show the tray.
    bool add(const QString& iconPath, const QString& tip) override
    {
        ++addCalls;
        lastIconPath = iconPath;
        lastTip = tip;
        if (failuresLeft > 0) {
            --failuresLeft;
            return false;
        }
        shown = true;
        return true;
    }
    // Succeeds whenever an add, even a failed one, has recorded a non-empty tip.
    bool restore() override { return shown = !lastTip.isEmpty(); }
    void remove() override { shown = false; }
    bool isShown() const override { return shown; }
    bool available() const override { return hasArea; }
    void setMenu(QMenu* m) override { menu = m; }
    // Needs both a menu set and menuOpensItself.
    bool opensMenuItself() const override { return menu != nullptr && menuOpensItself; }
    void send(int code) { emit message(code); }

    bool hasArea = false; // a notification area on the desktop
    QMenu* menu = nullptr;
    bool menuOpensItself = false; // the host shows the carried menu (XEmbed, StatusNotifierItem)
    int failuresLeft = 0;
    int addCalls = 0;
    bool shown = false;
    QString lastIconPath;
    QString lastTip;
};

// calls is mutable so the const families() can count each query.
class FakeFontList final : public platform::FontList {
public:
    QStringList families() const override
    {
        ++calls;
        return names;
    }
    mutable int calls = 0;
    QStringList names{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("黑体"), QStringLiteral("宋体")};
};

// Installs all fakes for the lifetime of the object.
struct FakeServices {
    FakeClock clock;
    FakePowerOff powerOff;
    FakeWebOpener web;
    FakeAutostart autostart;
    FakeMusicPlayer music;
    FakeTray tray;
    FakeFontList fonts;

    FakeServices()
    {
        platform::services() = {&clock, &powerOff, &web, &autostart, &music, &tray, &fonts};
    }
    ~FakeServices() { platform::resetServices(); }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
};

} // namespace tamsel::test
