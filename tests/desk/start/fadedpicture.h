#pragma once

// A desk set up with a plain red picture at 50 %, muted: what a view then
// shows is the picture half over the view's ground, a colour worked out by
// hand rather than by the program's own blending.

#include "common/store/settingsstore.h"
#include "desk/settings/desksettings.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tamsel::test {

inline bool setUpRedPictureAtHalf(const QString& programDir, SettingsStore& store)
{
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    if (!red.save(programDir + QStringLiteral("/red.png")))
        return false;
    desk::DeskSettings s;
    s.mute = 1;
    s.pictureDir = programDir + u'/';
    s.pictureFile = QStringLiteral("red.png");
    s.opacity = QStringLiteral("50"); // 透明度, kept in the settings store
    return desk::saveMset(s, programDir) && desk::writeStoreEntries(s, store);
}

// Red half over the window's ground.
inline QColor redHalfOver(const QWidget& window)
{
    const QColor ground = window.palette().color(QPalette::Window);
    return QColor((ground.red() + 255) / 2, ground.green() / 2, ground.blue() / 2);
}

} // namespace tamsel::test
