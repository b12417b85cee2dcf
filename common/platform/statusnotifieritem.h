#pragma once

#include "common/platform/dbusmenu.h"

#include <QDBusObjectPath>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

class QDBusServiceWatcher;
class QMenu;

namespace tamsel::platform {

// The program's icon as a StatusNotifierItem on the session bus, the tray of
// today's panels. There is one item for the program's life: it tells every
// StatusNotifierWatcher that appears about itself (a panel that starts
// after the program, as one does after an autostarted program, or a panel
// that restarts), once per watcher. Hiding the icon marks it Passive rather
// than dropping it, so a view switch never makes a panel drop and re-add it.
// Its menu is the program's tray menu, exported as com.canonical.dbusmenu.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<tamsel::platform::SniPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ iconName)
    Q_PROPERTY(QList<tamsel::platform::SniPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ iconName)
    Q_PROPERTY(QList<tamsel::platform::SniPixmap> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ iconName)
    Q_PROPERTY(tamsel::platform::SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menuPath)
    Q_PROPERTY(QString IconThemePath READ iconName)
public:
    explicit StatusNotifierItem(QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Whether the session bus answered and the item is on it.
    bool onBus() const { return m_onBus; }
    // Whether a watcher (a panel that shows such items) is on the bus now.
    bool watcherPresent() const { return m_watcherPresent; }
    // How many times the item told a watcher about itself.
    int registrations() const { return m_registrations; }
    const QString& serviceName() const { return m_service; }

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& tip);
    void setMenu(QMenu* menu);
    // Active or Passive; the item stays registered either way.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const;
    QString title() const { return m_tip; }
    QString status() const { return m_shown ? QStringLiteral("Active") : QStringLiteral("Passive"); }
    int windowId() const { return 0; }
    QString iconName() const { return {}; }
    QList<SniPixmap> iconPixmap() const { return m_pixmaps; }
    QList<SniPixmap> noPixmaps() const { return {}; }
    SniToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menuPath() const;

public slots:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);

signals:
    // A left click, a middle click and a request for the menu from a panel
    // that does not show exported menus itself.
    void activated();
    void secondaryActivated();
    void contextMenuRequested();
    void watcherChanged(bool present);

    // What the panel hears of.
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString& status);

private:
    void onWatcherOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void registerWithWatcher();

    QString m_service;
    bool m_onBus = false;
    bool m_watcherPresent = false;
    int m_registrations = 0;
    bool m_shown = false;
    QString m_tip;
    QList<SniPixmap> m_pixmaps;
    DBusMenuExporter* m_menu = nullptr;
    QDBusServiceWatcher* m_watcher = nullptr;
};

} // namespace tamsel::platform
