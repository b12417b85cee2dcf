#pragma once

// Real implementations of the seams on top of Qt's GUI, sound and desktop
// services.

#include "common/platform/fontlist.h"
#include "common/platform/musicplayer.h"
#include "common/platform/statusnotifieritem.h"
#include "common/platform/tray.h"
#include "common/platform/webopener.h"

#include <QIcon>
#include <QLibrary>
#include <QPointer>

#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace tamsel::platform {

class MusicEngine;
using CreateMusicEngine = MusicEngine* (*)(std::function<void(int)>);

// Loads the sound module when a sound is about to play and gives the engine
// back when the sound has stopped.
class QtMusicPlayer final : public MusicPlayer {
public:
    explicit QtMusicPlayer(QObject* parent = nullptr);
    ~QtMusicPlayer() override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return m_enabled; }
    void setAddress(const QString& path) override;
    QString address() const override { return m_address; }

private:
    MusicEngine* engine();
    void silence();
    void onEngineState(int state);

    QLibrary m_module;
    CreateMusicEngine m_create = nullptr;
    bool m_moduleMissing = false;
    std::unique_ptr<MusicEngine> m_engine;
    bool m_enabled = true;
    QString m_address;
};

// The tray icon: a StatusNotifierItem on the session bus for the panels of
// today, and an XEmbed icon (QSystemTrayIcon) while no StatusNotifierWatcher
// is there, for trays such as trayer or stalonetray. Only one of the two
// shows at a time. Removing the icon takes effect once the current turn of
// the event loop is over, so that a reload which removes and adds it (a view
// switch) leaves the one icon in place.
class QtTray final : public Tray {
public:
    explicit QtTray(QObject* parent = nullptr);
    ~QtTray() override;
    bool add(const QString& iconPath, const QString& tip) override;
    bool restore() override;
    void remove() override;
    bool isShown() const override;
    bool available() const override;
    void setMenu(QMenu* menu) override;
    bool opensMenuItself() const override;

    StatusNotifierItem& notifierItem() { return *m_item; }

private:
    void showWhereItCanBeSeen();
    void hideNow();
    QSystemTrayIcon& xembedIcon();
    void onXembedActivated(int reason);

    StatusNotifierItem* m_item = nullptr;
    QSystemTrayIcon* m_icon = nullptr; // made when first needed, never with a watcher about
    QPointer<QMenu> m_menu;
    QIcon m_loaded;
    QString m_tip;
    bool m_shown = false;
    bool m_removal = false;
};

// Hands a page to a browser: whether one took it. xdg-open's verdict: it
// ends with 0 once a program took the page and with another status when none
// would; still running after patienceMs, it waits on a browser it started in
// the foreground (no desktop environment), which counts as taken and is left
// to run. Without xdg-open, Qt's own search ($BROWSER, a desktop's opener).
bool openInBrowser(const QUrl& url, int patienceMs = 3000);

class QtWebOpener final : public WebOpener {
public:
    using Browser = std::function<bool(const QUrl&)>;
    // ownFolder: the folder whose pages may be opened; the program
    // directory when not given. browser: openInBrowser when not given. A
    // page of the folder that no browser takes is shown in the program's own
    // viewer, and counts as opened.
    explicit QtWebOpener(std::function<QString()> ownFolder = {}, Browser browser = {});
    bool open(const QString& address) override;

private:
    std::function<QString()> m_ownFolder;
    Browser m_browser;
};

class QtFontList final : public FontList {
public:
    QStringList families() const override;
};

// The classic Chinese face names resolve to installed CJK faces.
void installCjkFontSubstitutions();

} // namespace tamsel::platform
