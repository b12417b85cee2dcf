/*
 * Puts the program's icon on the session bus as a StatusNotifierItem. The constructor claims a
 * per-process service name, exports this object and the menu exporter, and watches the
 * StatusNotifierWatcher name so that each new owner of it gets a RegisterStatusNotifierItem call.
 * The setters store the pixmaps, tip and shown state that the exported properties read back, then
 * emit the matching New* signals so that panels fetch them again. The scriptable slots turn panel
 * clicks into Qt signals. The destructor undoes the registrations only when the constructor
 * completed all of them.
 */
#include "common/platform/statusnotifieritem.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QMenu>
#include <QtEndian>

#include <algorithm>

namespace tamsel::platform {
namespace {

// These are the watcher's well-known name and path and the two object paths this item and its menu
// are exported at; the destructor unregisters the same two paths.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");

// The sizes panels ask for, each as ARGB32 in network byte order.
QList<SniPixmap> pixmapsOf(const QIcon& icon)
{
    // A null icon yields an empty list, so panels are offered no pixmaps at all.
    QList<SniPixmap> pixmaps;
    if (icon.isNull())
        return pixmaps;
    // pixmap() may return a smaller image than the side asked for. If the icon's largest image is
    // 24x24, the 32, 48 and 64 requests all come back 24x24 and are skipped as duplicates.
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        // An icon is never blown up: its largest size comes once.
        const auto same = [&image](const SniPixmap& p) { return p.width == image.width() && p.height == image.height(); };
        if (image.isNull() || std::any_of(pixmaps.cbegin(), pixmaps.cend(), same))
            continue;
        SniPixmap p{image.width(), image.height(), QByteArray()};
        // The buffer holds four bytes per pixel, so a 22x22 image takes 1936 bytes; the qsizetype
        // cast makes the product wider than int before it is multiplied.
        p.bytes.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(p.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            // Format_ARGB32 stores each pixel as one native 32-bit value, so swapping it to big
            // endian gives the A, R, G, B byte order on any host.
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.push_back(p);
    }
    return pixmaps;
}

} // namespace

StatusNotifierItem::StatusNotifierItem(QObject* parent)
    : QObject(parent)
    , m_menu(new DBusMenuExporter(this))
{
    // The custom pixmap and tooltip types are registered before anything is exported, so the
    // properties can be marshalled.
    registerTrayDBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus, m_service stays empty and m_onBus stays false, and the destructor
    // then does nothing.
    if (!bus.isConnected())
        return;
    // The name is unique per process: pid 4321 gives org.kde.StatusNotifierItem-4321-1.
    m_service = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
    constexpr QDBusConnection::RegisterOptions kExported
        = QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
        | QDBusConnection::ExportAllProperties;
    // The && chain short-circuits, so a failed step skips the rest. If m_onBus is false, no
    // watcher is ever set up.
    m_onBus = bus.registerService(m_service) && bus.registerObject(kItemPath, this, kExported)
        && bus.registerObject(kMenuPath, m_menu, kExported);
    if (!m_onBus)
        return;
    // Every new owner of the watcher's name is a panel (re)started.
    m_watcher = new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierItem::onWatcherOwnerChanged);
    // The service watcher only reports later changes, so a panel that is already running is
    // registered with here, once.
    if (bus.interface()->isServiceRegistered(kWatcherService)) {
        m_watcherPresent = true;
        registerWithWatcher();
    }
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (!m_onBus)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kMenuPath);
    bus.unregisterObject(kItemPath);
    bus.unregisterService(m_service);
}

void StatusNotifierItem::onWatcherOwnerChanged(const QString&, const QString&, const QString& newOwner)
{
    // An empty new owner means the watcher left the bus. A non-empty one is a new panel that gets
    // its own registration.
    const bool present = !newOwner.isEmpty();
    m_watcherPresent = present;
    if (present)
        registerWithWatcher();
    emit watcherChanged(present);
}

void StatusNotifierItem::registerWithWatcher()
{
    // This counts the calls that were sent, not the ones that were answered, because the reply is
    // never read.
    ++m_registrations;
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_service;
    // Not waited for: the panel reads the item back while it answers.
    QDBusConnection::sessionBus().asyncCall(call);
}

QString StatusNotifierItem::id() const
{
    return QCoreApplication::applicationName();
}

SniToolTip StatusNotifierItem::toolTip() const
{
    // The tooltip reuses the icon pixmaps and the same tip text that Title returns.
    return SniToolTip{QString(), m_pixmaps, m_tip, QString()};
}

QDBusObjectPath StatusNotifierItem::menuPath() const
{
    return QDBusObjectPath(kMenuPath);
}

void StatusNotifierItem::setIcon(const QIcon& icon)
{
    m_pixmaps = pixmapsOf(icon);
    // NewIcon is emitted even when the pixmaps did not change, unlike the tip and status setters.
    emit NewIcon();
}

void StatusNotifierItem::setToolTip(const QString& tip)
{
    // An unchanged tip sends no signals. A changed one announces both Title and ToolTip, because
    // both read m_tip.
    if (tip == m_tip)
        return;
    m_tip = tip;
    emit NewTitle();
    emit NewToolTip();
}

void StatusNotifierItem::setMenu(QMenu* menu)
{
    m_menu->setMenu(menu);
}

void StatusNotifierItem::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The status only flips between Active and Passive; nothing here unregisters the item.
    emit NewStatus(status());
}

// The panel's coordinates are ignored; only the kind of click is passed on.
void StatusNotifierItem::Activate(int, int)
{
    emit activated();
}

void StatusNotifierItem::SecondaryActivate(int, int)
{
    emit secondaryActivated();
}

void StatusNotifierItem::ContextMenu(int, int)
{
    emit contextMenuRequested();
}

// Scroll requests are accepted and ignored.
void StatusNotifierItem::Scroll(int, const QString&) {}

} // namespace tamsel::platform
