#pragma once

// Real implementations of the seams on top of Qt's GUI, sound and desktop
// services.

#include "common/platform/fontlist.h"
#include "common/platform/musicplayer.h"
#include "common/platform/tray.h"
#include "common/platform/webopener.h"

#include <QIcon>

class QMediaPlayer;
class QAudioOutput;
class QSystemTrayIcon;

namespace tamsel::platform {

class QtMusicPlayer final : public MusicPlayer {
public:
    explicit QtMusicPlayer(QObject* parent = nullptr);
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return m_enabled; }
    void setAddress(const QString& path) override;
    QString address() const override { return m_address; }

private:
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    bool m_enabled = true;
    QString m_address;
};

class QtTray final : public Tray {
public:
    explicit QtTray(QObject* parent = nullptr);
    bool add(const QString& iconPath, const QString& tip) override;
    bool restore() override;
    void remove() override;
    bool isShown() const override;

private:
    QSystemTrayIcon* m_icon = nullptr;
    QIcon m_loaded;
    QString m_tip;
};

class QtWebOpener final : public WebOpener {
public:
    bool open(const QString& address) override;
};

class QtFontList final : public FontList {
public:
    QStringList families() const override;
};

// The classic Chinese face names resolve to installed CJK faces.
void installCjkFontSubstitutions();

} // namespace tamsel::platform
