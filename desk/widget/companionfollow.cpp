#include "desk/widget/companionfollow.h"

#include "desk/widget/companionwindow.h"

#include "common/platform/x11desktop.h"

#include <QEvent>
#include <QGuiApplication>

namespace tamsel::desk {

CompanionFollow::CompanionFollow(CompanionWindow& companion, std::function<bool()> normalMode, QObject* parent)
    : QObject(parent)
    , m_companion(companion)
    , m_normalMode(std::move(normalMode))
{
    for (QTimer* t : {&followTimer, &leadTimer})
        t->setInterval(10);
    connect(&followTimer, &QTimer::timeout, this, &CompanionFollow::moveCompanionToLeader);
    connect(&leadTimer, &QTimer::timeout, this, &CompanionFollow::moveFrontToCompanion);
    m_companion.installEventFilter(this);
}

void CompanionFollow::setFront(QWidget* front)
{
    if (m_front)
        m_front->removeEventFilter(this);
    m_front = front;
    m_companionLeads = false;
    if (m_front)
        m_front->installEventFilter(this);
}

void CompanionFollow::placeCompanion()
{
    if (m_front && m_normalMode())
        m_companion.placeBehind(*m_front);
}

void CompanionFollow::frontPressed(QWidget* leader)
{
    m_companionLeads = false;
    m_leader = leader != nullptr ? leader : m_front.data();
    leadTimer.stop();
    followTimer.start();
}

void CompanionFollow::companionPressed()
{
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
    return held ? *held : QGuiApplication::mouseButtons() != Qt::NoButton;
}

void CompanionFollow::stopFollowing()
{
    const bool companionLed = leadTimer.isActive();
    followTimer.stop();
    leadTimer.stop();
    if (!m_normalMode())
        return;
    if (companionLed) {
        if (m_front && m_front->isVisible())
            m_front->move(platform::windowOriginOnScreen(m_companion).value_or(m_companion.pos()));
        return;
    }
    QWidget* leader = m_leader && m_leader->isVisible() ? m_leader.data() : m_front.data();
    if (!leader || !leader->isVisible())
        return;
    // Qt may hear of the end of a window manager's move after this.
    const QPoint at = platform::windowOriginOnScreen(*leader).value_or(leader->pos());
    m_companion.placeBehind(*leader);
    m_companion.move(at);
}

bool CompanionFollow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!m_front || !m_normalMode())
        return false;
    if (watched == m_front) {
        if (type == QEvent::Move && !m_companionLeads)
            m_companion.move(m_front->pos());
        else if (type == QEvent::Resize)
            m_companion.resize(m_front->size());
        else if ((type == QEvent::Show || type == QEvent::WindowActivate) && m_companion.isVisible())
            m_companion.placeBehind(*m_front);
    } else if (watched == &m_companion && type == QEvent::Move && m_companionLeads) {
        m_front->move(m_companion.pos());
    }
    return false;
}

void CompanionFollow::moveCompanionToLeader()
{
    // Where the window system has the leader now: Qt hears of a window
    // manager's move only at its end.
    QWidget* leader = m_leader ? m_leader.data() : m_front.data();
    if (leader && m_normalMode()) {
        const QPoint at = platform::windowOriginOnScreen(*leader).value_or(leader->pos());
        if (at != m_companion.pos())
            m_companion.move(at);
    }
    if (!buttonHeld())
        stopFollowing();
}

void CompanionFollow::moveFrontToCompanion()
{
    if (m_front && m_normalMode()) {
        const QPoint at = platform::windowOriginOnScreen(m_companion).value_or(m_companion.pos());
        if (at != m_front->pos())
            m_front->move(at);
    }
    if (!buttonHeld())
        stopFollowing();
}

} // namespace tamsel::desk
