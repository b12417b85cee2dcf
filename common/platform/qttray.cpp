#include "common/platform/qtimpl.h"

#include "common/platform/iconfile.h"

#include <QFile>
#include <QSystemTrayIcon>

namespace tamsel::platform {

QtTray::QtTray(QObject* parent)
    : Tray(parent)
    , m_icon(new QSystemTrayIcon(this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            emit message(LeftDown);
            emit message(LeftUp);
            break;
        case QSystemTrayIcon::DoubleClick: emit message(LeftDoubleClick); break;
        case QSystemTrayIcon::Context:
            emit message(RightDown);
            emit message(RightUp);
            break;
        case QSystemTrayIcon::MiddleClick:
            emit message(MiddleDown);
            emit message(MiddleUp);
            break;
        case QSystemTrayIcon::Unknown: emit message(MouseMove); break;
        }
    });
}

bool QtTray::add(const QString& iconPath, const QString& tip)
{
    if (!QFile::exists(iconPath))
        return false;
    const QIcon icon = iconFromFile(iconPath);
    if (icon.availableSizes().isEmpty() && icon.pixmap(16, 16).isNull())
        return false;
    m_loaded = icon;
    m_tip = tip;
    return restore();
}

bool QtTray::restore()
{
    if (m_loaded.isNull())
        return false;
    m_icon->setIcon(m_loaded);
    m_icon->setToolTip(m_tip);
    m_icon->show();
    return true;
}

void QtTray::remove()
{
    m_icon->hide();
}

bool QtTray::isShown() const
{
    return m_icon->isVisible();
}

bool QtTray::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTray::setMenu(QMenu* menu)
{
    m_icon->setContextMenu(menu);
}

bool QtTray::opensMenuItself() const
{
    return m_icon->contextMenu() != nullptr;
}

} // namespace tamsel::platform
