#pragma once

#include <QObject>
#include <QString>

class QMenu;

namespace tamsel::platform {

// The notification-area icon. Pointer events arrive as the classic mouse
// message codes so that handlers can treat them as the desktop reports them.
class Tray : public QObject {
    Q_OBJECT
public:
    enum Message {
        MouseMove = 512,
        LeftDown = 513,
        LeftUp = 514,
        LeftDoubleClick = 515,
        RightDown = 516,
        RightUp = 517,
        RightDoubleClick = 518,
        MiddleDown = 519,
        MiddleUp = 520,
        MiddleDoubleClick = 521,
    };

    using QObject::QObject;
    // Loads the icon file and shows it with the tip; false when the icon
    // could not be loaded (nothing is shown then).
    virtual bool add(const QString& iconPath, const QString& tip) = 0;
    // Shows the icon again from what the last add() loaded.
    virtual bool restore() = 0;
    virtual void remove() = 0;
    virtual bool isShown() const = 0;
    // Whether the desktop has a notification area to show the icon in.
    virtual bool available() const = 0;
    // The menu the icon carries. A StatusNotifierItem host shows only a menu
    // the icon carries; an XEmbed tray shows it on the right press itself.
    virtual void setMenu(QMenu* menu) = 0;
    // A right click on the icon opens its menu without our help.
    virtual bool opensMenuItself() const = 0;

signals:
    void message(int code);
};

} // namespace tamsel::platform
