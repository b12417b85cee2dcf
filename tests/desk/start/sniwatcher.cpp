// A panel's StatusNotifierWatcher and host, small, for the tray tests. It
// owns org.kde.StatusNotifierWatcher on the session bus and prints one line
// for every item that registers with it:
//   registered <service>
// then reads the item back as a panel does and prints
//   item <title> status <status> icons <sizes> menu <label>|<label>|...
// Lines on standard input act as a user at the panel would:
//   click <label>   the menu entry with that label is clicked
//   activate        the icon is clicked

#include "common/platform/dbusmenu.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace tamsel::platform;

namespace {

// Used both for the Properties.Get lookups and as the Activate interface; every item is reached at
// the one fixed path below, whatever it sent at registration.
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");

// The flush makes each line reach a parent reading through a pipe at once, since stdout is
// block-buffered when it is not a terminal.
void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Blocking Properties.Get on the item: on an error reply or a reply without arguments it returns
// an invalid QVariant, so callers' toString() yields an empty field instead of failing.
QVariant itemProperty(const QString& service, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, kItemPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kItemInterface << name;
    const QDBusMessage answer = QDBusConnection::sessionBus().call(get);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    // The single reply argument is a D-Bus variant wrapped in QDBusVariant; unwrapping it gives
    // the property value itself.
    return answer.arguments().first().value<QDBusVariant>().variant();
}

// main exports it with ExportScriptableContents | ExportAllProperties, so the bus sees the
// Q_SCRIPTABLE slots and signals plus the three properties; QDBusContext supplies message() while
// a bus call is being handled.
class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    QStringList items() const { return m_items; }
    // Always reports a host, so an item registers without waiting for a host signal.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    // Every command goes to the most recently registered item; with none registered, or for an
    // unrecognised line, nothing is sent.
    void command(const QString& line)
    {
        if (m_items.isEmpty())
            return;
        const QString service = m_items.last();
        if (line == QStringLiteral("activate")) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, kItemPath, kItemInterface,
                                                               QStringLiteral("Activate"));
            // Activate carries x and y screen coordinates, passed here as 0 and 0.
            call << 0 << 0;
            QDBusConnection::sessionBus().call(call);
        } else if (line.startsWith(QStringLiteral("click "))) {
            // Drops the six characters of "click "; the rest, inner spaces included, is the label.
            const QString label = line.mid(6);
            // Only top-level entries of the layout last read by describe() are searched; every
            // entry with a matching label gets its own Event call.
            for (const DBusMenuLayoutItem& entry : m_menu.children)
                if (entry.properties.value(QStringLiteral("label")).toString() == label) {
                    QDBusMessage call = QDBusMessage::createMethodCall(service, m_menuPath,
                                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                                       QStringLiteral("Event"));
                    // dbusmenu Event arguments in order: entry id, event name, data as a variant,
                    // timestamp as an unsigned int.
                    call << entry.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0U;
                    QDBusConnection::sessionBus().call(call);
                }
        }
    }

public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service)
    {
        // A name, or a path on the caller's connection.
        const QString name = service.startsWith(u'/') ? message().service() : service;
        // A repeated registration is appended and printed again, so counting "registered " lines
        // counts registrations, not distinct items.
        m_items.push_back(name);
        say(QStringLiteral("registered ") + name);
        emit StatusNotifierItemRegistered(name);
        // Read back once the caller has its answer, as a panel does.
        QTimer::singleShot(0, this, [this, name] { describe(name); });
    }
    // Hosts are accepted and ignored; apart from StatusNotifierItemRegistered, none of these
    // signals is emitted in this file.
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

signals:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();

private:
    // Runs from a zero-delay timer so the item's own Register call has been answered before these
    // blocking calls go back to it; m_menuPath and m_menu are overwritten to follow this item.
    void describe(const QString& service)
    {
        const QString title = itemProperty(service, QStringLiteral("Title")).toString();
        const QString status = itemProperty(service, QStringLiteral("Status")).toString();
        QList<SniPixmap> pixmaps;
        itemProperty(service, QStringLiteral("IconPixmap")).value<QDBusArgument>() >> pixmaps;
        QStringList sizes;
        // Sizes keep the item's order and are joined by commas, e.g. two pixmaps give
        // "16x16,32x32".
        for (const SniPixmap& p : pixmaps)
            sizes << QStringLiteral("%1x%2").arg(p.width).arg(p.height);
        // With no Menu property the path is empty, no GetLayout is sent and the menu field prints
        // empty.
        m_menuPath = itemProperty(service, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        QStringList labels;
        if (!m_menuPath.isEmpty()) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, m_menuPath,
                                                               QStringLiteral("com.canonical.dbusmenu"),
                                                               QStringLiteral("GetLayout"));
            // GetLayout(parent 0 = root, depth -1 = all levels, empty list = all properties); the
            // reply is (revision, layout).
            call << 0 << -1 << QStringList();
            const QDBusMessage answer = QDBusConnection::sessionBus().call(call);
            if (answer.type() == QDBusMessage::ReplyMessage && answer.arguments().size() == 2) {
                // Reset before streaming so children from an earlier read cannot remain.
                m_menu = DBusMenuLayoutItem();
                answer.arguments().at(1).value<QDBusArgument>() >> m_menu;
                for (const DBusMenuLayoutItem& entry : m_menu.children)
                    labels << entry.properties.value(QStringLiteral("label")).toString();
            }
        }
        say(QStringLiteral("item %1 status %2 icons %3 menu %4")
                .arg(title, status, sizes.join(u','), labels.join(u'|')));
    }

    QStringList m_items;
    QString m_menuPath;
    DBusMenuLayoutItem m_menu;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must precede any call that demarshals SniPixmap or layout structs.
    registerTrayDBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    // The object is exported before the name is taken, so a caller that sees the name also finds
    // the object.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties)
        || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "sniwatcher: the session bus refused the watcher\n");
        return 1;
    }
    // Printed only once the name is owned; the test's Panel::start waits for this line.
    say(QStringLiteral("watching"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        // On end of input or a read error the notifier is disabled so it stops firing; the process
        // keeps serving the bus until killed.
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        // trimmed() strips a trailing carriage return and surrounding spaces before matching.
        for (const QString& line : QString::fromUtf8(buffer, n).split(u'\n', Qt::SkipEmptyParts))
            watcher.command(line.trimmed());
    });
    return QCoreApplication::exec();
}

#include "sniwatcher.moc"
