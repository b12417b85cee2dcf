/*
 * Shows the tray icon either as a StatusNotifierItem or, while no watcher is on the bus, as a
 * QSystemTrayIcon, and turns clicks from both into the same Tray messages. add keeps the icon's
 * pictures and restore shows them again; showWhereItCanBeSeen picks the kind of icon each time it
 * shows or the watcher changes. remove only marks a removal and hides the icon on the next
 * event-loop turn, and a restore in between cancels it through m_removal.
 */
#include "common/platform/qtimpl.h"

#include "common/platform/iconfile.h"
#include "common/platform/x11desktop.h"

#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace tamsel::platform {

QtTray::QtTray(QObject* parent)
    : Tray(parent)
    , m_item(new StatusNotifierItem(this))
{
    // Panels report whole clicks, so each one becomes a down message and an up message, as a mouse
    // would give.
    connect(m_item, &StatusNotifierItem::activated, this, [this] {
        emit message(LeftDown);
        emit message(LeftUp);
    });
    connect(m_item, &StatusNotifierItem::secondaryActivated, this, [this] {
        emit message(MiddleDown);
        emit message(MiddleUp);
    });
    // A panel that shows no exported menus asks for ours at the pointer.
    connect(m_item, &StatusNotifierItem::contextMenuRequested, this, [this] {
        emit message(RightDown);
        // RightDown goes out before the menu opens and RightUp after popup returns; popup does not
        // wait for a choice.
        if (m_menu)
            m_menu->popup(QCursor::pos());
        emit message(RightUp);
    });
    // A panel that starts or stops: the icon moves to whichever can show it.
    connect(m_item, &StatusNotifierItem::watcherChanged, this, [this] {
        if (m_shown)
            showWhereItCanBeSeen();
    });
}

QtTray::~QtTray() = default;

QSystemTrayIcon& QtTray::xembedIcon()
{
    // Made only while no watcher is about: Qt picks its kind of icon, and
    // one made with a watcher present would be a second notifier item.
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(this);
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { onXembedActivated(int(reason)); });
    }
    return *m_icon;
}

void QtTray::onXembedActivated(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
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
}

bool QtTray::add(const QString& iconPath, const QString& tip)
{
    if (!QFile::exists(iconPath))
        return false;
    const QIcon icon = iconFromFile(iconPath);
    // A file that loads to no sizes and no 16-pixel picture does not count as an icon.
    if (icon.availableSizes().isEmpty() && icon.pixmap(16, 16).isNull())
        return false;
    // The file goes once the icon is shown: keep the pictures themselves.
    QIcon kept;
    for (const QSize& size : icon.availableSizes())
        kept.addPixmap(icon.pixmap(size));
    if (kept.isNull())
        kept.addPixmap(icon.pixmap(16, 16));
    m_loaded = kept;
    m_tip = tip;
    return restore();
}

bool QtTray::restore()
{
    if (m_loaded.isNull())
        return false;
    m_removal = false;
    m_shown = true;
    m_item->setIcon(m_loaded);
    m_item->setToolTip(m_tip);
    showWhereItCanBeSeen();
    return true;
}

void QtTray::showWhereItCanBeSeen()
{
    const bool notifier = m_item->onBus() && m_item->watcherPresent();
    // The notifier item is marked shown on both paths; only the XEmbed icon is shown or hidden by
    // the choice.
    m_item->setShown(true);
    if (notifier) {
        if (m_icon != nullptr)
            m_icon->hide();
        return;
    }
    QSystemTrayIcon& icon = xembedIcon();
    icon.setIcon(m_loaded);
    icon.setToolTip(m_tip);
    icon.show();
}

void QtTray::remove()
{
    // A second remove before the deferred hide runs does nothing, so at most one hide is queued.
    if (std::exchange(m_removal, true))
        return;
    QTimer::singleShot(0, this, [this] {
        // restore clears m_removal, so an icon shown again in the same turn is not hidden.
        if (m_removal)
            hideNow();
    });
}

void QtTray::hideNow()
{
    m_removal = false;
    m_shown = false;
    m_item->setShown(false);
    if (m_icon != nullptr)
        m_icon->hide();
}

bool QtTray::isShown() const
{
    // An icon waiting for its deferred removal already counts as not shown.
    return m_shown && !m_removal;
}

bool QtTray::available() const
{
    return (m_item->onBus() && m_item->watcherPresent()) || xembedTrayPresent();
}

void QtTray::setMenu(QMenu* menu)
{
    m_menu = menu;
    m_item->setMenu(menu);
    if (m_icon != nullptr)
        m_icon->setContextMenu(menu);
}

bool QtTray::opensMenuItself() const
{
    return m_menu != nullptr;
}

} // namespace tamsel::platform
