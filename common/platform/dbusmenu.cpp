/*
 * Converts the tray icon, tooltip and menu structures to and from D-Bus arguments, and serves a
 * QMenu's flat action list through the com.canonical.dbusmenu methods. The exporter watches its
 * menu with an event filter. Any added, changed or removed action schedules one LayoutUpdated
 * signal per event-loop pass, and the bumped revision is also what GetLayout returns. Every query
 * maps entry id i to action i - 1 through knows() and propertiesOf(), so ids shift whenever an
 * action is inserted or removed. Clicks are deferred to a later loop pass, after the D-Bus call
 * has been answered.
 */
#include "common/platform/dbusmenu.h"

#include <QAction>
#include <QActionEvent>
#include <QDBusMetaType>
#include <QMenu>
#include <QTimer>

namespace tamsel::platform {

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& p)
{
    arg.beginStructure();
    arg << p.width << p.height << p.bytes;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& p)
{
    arg.beginStructure();
    arg >> p.width >> p.height >> p.bytes;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& t)
{
    arg.beginStructure();
    arg << t.iconName << t.pixmaps << t.title << t.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& t)
{
    arg.beginStructure();
    arg >> t.iconName >> t.pixmaps >> t.title >> t.text;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    // The children field is "av", so the array's element type is declared here; an empty child
    // list still goes out as a typed empty array.
    arg.beginArray(qMetaTypeId<QDBusVariant>());
    // Each child is wrapped in a variant holding a layout item, so marshalling that variant comes
    // back to this operator and the tree is written depth-first.
    for (const DBusMenuLayoutItem& child : item.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    // Cleared first so that an item being reused keeps no children from an earlier read.
    item.children.clear();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant wrapped;
        arg >> wrapped;
        DBusMenuLayoutItem child;
        // An incoming variant of a custom structure arrives as an unread QDBusArgument; extracting
        // it into a layout item recurses into this operator for the grandchildren.
        wrapped.variant().value<QDBusArgument>() >> child;
        item.children.push_back(child);
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItem& item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItem& item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemKeys& keys)
{
    arg.beginStructure();
    arg << keys.id << keys.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemKeys& keys)
{
    arg.beginStructure();
    arg >> keys.id >> keys.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event)
{
    arg.beginStructure();
    arg << event.id << event.eventId << event.data << event.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event)
{
    arg.beginStructure();
    arg >> event.id >> event.eventId >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

void registerTrayDBusTypes()
{
    // A function-local static is initialised once, so later calls from every exporter's
    // constructor register nothing again.
    static const bool once = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<DBusMenuItemList>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<DBusMenuItemKeysList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEventList>();
        return true;
    }();
    Q_UNUSED(once);
}

namespace {

// Qt marks a mnemonic with '&', the menu protocol with '_'.
QString menuLabel(QString text)
{
    // Example: "Save && E&xit_now" becomes "Save & E_xit__now". A literal '_' is doubled, "&&"
    // collapses to one '&', and a lone '&' becomes the protocol's '_' mnemonic mark.
    QString label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'_')
            label += QStringLiteral("__");
        else if (c == u'&' && i + 1 < text.size() && text.at(i + 1) == u'&')
            label += text.at(++i);
        else if (c == u'&')
            label += u'_';
        else
            label += c;
    }
    return label;
}

} // namespace

DBusMenuExporter::DBusMenuExporter(QObject* parent)
    : QObject(parent)
{
    registerTrayDBusTypes();
}

void DBusMenuExporter::setMenu(QMenu* menu)
{
    // The old menu stops reporting changes. m_menu is a QPointer, so a menu that has already been
    // deleted reads as null and is skipped.
    if (m_menu)
        m_menu->removeEventFilter(this);
    m_menu = menu;
    if (m_menu)
        m_menu->installEventFilter(this);
    // Any new menu, including null, is announced as a new layout.
    menuChanged();
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only the watched menu's action events count. Returning false lets the menu handle every
    // event itself as usual.
    if (watched == m_menu
        && (type == QEvent::ActionAdded || type == QEvent::ActionChanged || type == QEvent::ActionRemoved))
        menuChanged();
    return false;
}

void DBusMenuExporter::menuChanged()
{
    // A caption and its enabled state change together: one layout update.
    if (std::exchange(m_changePending, true))
        return;
    // The pending flag coalesces changes. Three ActionChanged events in one pass start a single
    // zero-delay timer, which fires after the edits return to the loop and raises the revision
    // once, e.g. from 1 to 2.
    QTimer::singleShot(0, this, [this] {
        m_changePending = false;
        ++m_revision;
        // Parent 0 is the root, so the panel rereads the whole menu.
        emit LayoutUpdated(m_revision, 0);
    });
}

bool DBusMenuExporter::knows(int id) const
{
    // Id 0 is known even without a menu. With three actions, ids 1 to 3 are known, and 4 and
    // negative ids are not.
    return id == 0 || (m_menu && id > 0 && id <= m_menu->actions().size());
}

QVariantMap DBusMenuExporter::propertiesOf(int id) const
{
    QVariantMap p;
    // The root carries only children-display, which tells the panel it has a submenu.
    if (id == 0) {
        p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return p;
    }
    // An unknown id yields an empty map, so GetProperty then wraps an invalid variant.
    if (!knows(id))
        return p;
    const QAction* action = m_menu->actions().at(id - 1);
    // Separators get a type but no label. Every entry, separator or not, gets enabled and visible.
    if (action->isSeparator()) {
        p.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        p.insert(QStringLiteral("label"), menuLabel(action->text()));
        if (action->isCheckable()) {
            p.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            // The toggle state goes out as the integer 1 or 0, not as a bool.
            p.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
        }
    }
    p.insert(QStringLiteral("enabled"), action->isEnabled());
    p.insert(QStringLiteral("visible"), action->isVisible());
    return p;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layout)
{
    // An empty name list means every property. Otherwise only the requested names that exist are
    // kept, and unknown names are dropped silently.
    const auto pick = [&propertyNames](QVariantMap all) {
        if (propertyNames.isEmpty())
            return all;
        QVariantMap some;
        for (const QString& name : propertyNames)
            if (all.contains(name))
                some.insert(name, all.value(name));
        return some;
    };
    // An unknown parentId still gets an item with that id and empty properties. A recursionDepth
    // of 0 gives the item alone; any other value, including -1, lists every action under the root,
    // e.g. children 1 and 2 for a two-action menu.
    layout = DBusMenuLayoutItem{parentId, pick(propertiesOf(parentId)), {}};
    // The menu is one level deep: only the root has children.
    if (parentId == 0 && recursionDepth != 0 && m_menu)
        for (int i = 1; i <= m_menu->actions().size(); ++i)
            layout.children.push_back(DBusMenuLayoutItem{i, pick(propertiesOf(i)), {}});
    // The panel compares this revision with the one LayoutUpdated last announced.
    return m_revision;
}

DBusMenuItemList DBusMenuExporter::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames)
{
    DBusMenuItemList items;
    for (const int id : ids) {
        // Unknown ids are skipped, not reported, so the result can be shorter than ids.
        if (!knows(id))
            continue;
        QVariantMap all = propertiesOf(id);
        // Filters in place; erase returns the following iterator, so the loop neither skips an
        // entry nor runs past the end.
        if (!propertyNames.isEmpty())
            for (auto it = all.begin(); it != all.end();)
                it = propertyNames.contains(it.key()) ? std::next(it) : all.erase(it);
        items.push_back(DBusMenuItem{id, all});
    }
    return items;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name)
{
    // An unknown id or name gives an empty variant rather than an error.
    return QDBusVariant(propertiesOf(id).value(name));
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint)
{
    // Only clicks on real entries act; "hovered", "opened" and clicks on the root are ignored.
    if (eventId != QStringLiteral("clicked") || id == 0 || !knows(id))
        return;
    // The panel waits for the answer; a command may open a box first.
    QPointer<QAction> action = m_menu->actions().at(id - 1);
    QTimer::singleShot(0, this, [action] {
        if (action && action->isEnabled())
            action->trigger();
    });
}

QList<int> DBusMenuExporter::EventGroup(const DBusMenuEventList& events)
{
    QList<int> unknown;
    // Id 0 counts as known here but does nothing in Event; only ids outside the menu are returned.
    for (const DBusMenuEvent& e : events) {
        if (knows(e.id))
            Event(e.id, e.eventId, e.data, e.timestamp);
        else
            unknown.push_back(e.id);
    }
    return unknown;
}

bool DBusMenuExporter::AboutToShow(int)
{
    return false; // the layout is always current
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
{
    // Unknown ids go into idErrors. The empty result means no entry needs updating before it is
    // shown.
    idErrors.clear();
    for (const int id : ids)
        if (!knows(id))
            idErrors.push_back(id);
    return {};
}

} // namespace tamsel::platform
