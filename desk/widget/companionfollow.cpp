/*
 * Keeps the companion window moving, sizing, stacking and minimising together with the front
 * window through an event filter on both windows and a MoveWatch on each. m_companionLeads picks
 * which window leads; the other is sent to each place the leader reports. m_sent remembers the
 * last place sent, so the follower's own echoed move is dropped. While a press lasts, a 10 ms
 * timer polls the button and ends the following once it is up, even when a window manager holds
 * the release. When the companion stops leading, the front window joins it one last time.
 */
#include "desk/widget/companionfollow.h"

#include "desk/widget/companionwindow.h"

#include <QEvent>
#include <QGuiApplication>

namespace tamsel::desk {

CompanionFollow::CompanionFollow(CompanionWindow& companion, std::function<bool()> normalMode, QObject* parent)
    : QObject(parent)
    , m_companion(companion)
    , m_normalMode(std::move(normalMode))
{
    // Both timers poll the same way; the two only mark which window was pressed.
    for (QTimer* t : {&followTimer, &leadTimer}) {
        t->setInterval(10);
        connect(t, &QTimer::timeout, this, [this] {
            if (!buttonHeld())
                stopFollowing();
        });
    }
    m_companion.installEventFilter(this);
    // The companion's moves are watched from the start; the front window's only once setFront
    // gives one.
    watchMoves(m_companionMoves, m_companion);
}

CompanionFollow::~CompanionFollow() = default;

void CompanionFollow::watchMoves(QPointer<platform::MoveWatch>& watch, QWidget& window)
{
    watch = new platform::MoveWatch(window);
    connect(watch, &platform::MoveWatch::moved, this, [this, w = &window](QPoint place) { windowMoved(*w, place); });
}

void CompanionFollow::setFront(QWidget* front)
{
    if (front == m_front)
        return;
    if (m_front) {
        m_front->removeEventFilter(this);
        // Deleting through the QPointer nulls it, so the old front's watch is gone before the new
        // one is made.
        delete m_frontMoves.data();
    }
    m_front = front;
    // A new front window starts as leader and with no place sent, so its first reported move goes
    // through.
    m_companionLeads = false;
    m_sent.reset();
    if (m_front) {
        m_front->installEventFilter(this);
        watchMoves(m_frontMoves, *m_front);
    }
}

QPoint CompanionFollow::knownPlace(QWidget& window, const platform::MoveWatch* watch) const
{
    if (watch == nullptr || !watch->active())
        return window.pos();
    // When the watch has not reported yet, Qt's logical place is converted to device pixels to
    // match the watch's units.
    return watch->place().value_or(platform::toDevicePixels(window.pos(), window.screen()));
}

void CompanionFollow::placeCompanion()
{
    if (!m_front || !m_normalMode())
        return;
    m_companion.placeBehind(*m_front);
    const QPoint at = knownPlace(*m_front, m_frontMoves);
    m_sent = at;
    platform::setWindowPlace(m_companion, at);
}

void CompanionFollow::frontPressed(QWidget* leader)
{
    if (leader != nullptr)
        setFront(leader);
    // Switching leader forgets the last place sent, so a place that equals the one sent the other
    // way is not taken for an echo.
    if (m_companionLeads)
        m_sent.reset();
    m_companionLeads = false;
    leadTimer.stop();
    followTimer.start();
}

void CompanionFollow::companionPressed()
{
    if (!m_companionLeads)
        m_sent.reset();
    m_companionLeads = true;
    followTimer.stop();
    leadTimer.start();
}

void CompanionFollow::released()
{
    if (buttonHeld())
        return; // a window manager moves the window on; the ticks end it
    stopFollowing();
}

bool CompanionFollow::buttonHeld() const
{
    const std::optional<bool> held = platform::pointerButtonHeld();
    // When the platform cannot say (nullopt), Qt's own button state decides.
    return held ? *held : QGuiApplication::mouseButtons() != Qt::NoButton;
}

QWidget* CompanionFollow::leader() const
{
    return m_companionLeads ? static_cast<QWidget*>(&m_companion) : m_front.data();
}

QWidget* CompanionFollow::follower() const
{
    return m_companionLeads ? m_front.data() : static_cast<QWidget*>(&m_companion);
}

void CompanionFollow::windowMoved(QWidget& moved, QPoint place)
{
    // The follower's own moves are ours arriving: they say nothing new.
    if (!m_front || !m_normalMode() || &moved != leader() || m_sent == place)
        return;
    // Recorded before sending: the follower's move that comes back with this same place is then
    // ignored.
    m_sent = place;
    platform::setWindowPlace(*follower(), place);
}

void CompanionFollow::stopFollowing()
{
    followTimer.stop();
    leadTimer.stop();
    if (m_companionLeads && m_front && m_normalMode()) {
        // Whoever moves the front window from now on, the companion follows:
        // the front window joins the companion one last time.
        m_sent = knownPlace(m_companion, m_companionMoves);
        platform::setWindowPlace(*m_front, *m_sent);
    }
    m_companionLeads = false;
}

void CompanionFollow::followStateOf(QWidget& front)
{
    // Minimised and restored as one: a companion left minimised would leave
    // the restored widget an empty box.
    if (front.isMinimized()) {
        // Only a companion that is shown and not yet minimised is minimised.
        if (m_companion.isVisible() && !m_companion.isMinimized())
            m_companion.showMinimized();
    } else if (m_companion.isMinimized() && front.isVisible()) {
        // Clearing the minimised bit and showing restores it; placeCompanion then puts it back
        // behind the front window.
        m_companion.setWindowState(m_companion.windowState() & ~Qt::WindowMinimized);
        m_companion.show();
        placeCompanion();
    }
}

bool CompanionFollow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!m_front || !m_normalMode())
        return false;
    // On X11 the window system's reports carry the moves, exact to the device
    // pixel; elsewhere Qt's move events are all there is.
    if (watched == m_front) {
        // Qt's move events are used only when no active watch reports the moves, so each move is
        // handled once.
        if (type == QEvent::Move && !(m_frontMoves && m_frontMoves->active()))
            windowMoved(*m_front, m_front->pos());
        else if (type == QEvent::Resize)
            m_companion.resize(m_front->size());
        else if ((type == QEvent::Show || type == QEvent::WindowActivate) && m_companion.isVisible())
            placeCompanion();
        else if (type == QEvent::WindowStateChange)
            followStateOf(*m_front);
    } else if (watched == &m_companion && type == QEvent::Move && !(m_companionMoves && m_companionMoves->active())) {
        windowMoved(m_companion, m_companion.pos());
    }
    // Every event goes on to the window as well.
    return false;
}

} // namespace tamsel::desk
