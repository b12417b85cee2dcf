#include "desk/widget/companionfollow.h"

#include "desk/widget/form2.h"

#include <QEvent>
#include <QGuiApplication>

namespace tamsel::desk {

CompanionFollow::CompanionFollow(Form2& companion, std::function<bool()> normalMode, QObject* parent)
    : QObject(parent)
    , m_companion(companion)
    , m_normalMode(std::move(normalMode))
{
    for (QTimer* t : {&Timer1, &Timer2})
        t->setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &CompanionFollow::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &CompanionFollow::Timer2_Timer);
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

void CompanionFollow::f2whdx()
{
    if (m_front && m_normalMode())
        m_companion.placeBehind(*m_front);
}

bool CompanionFollow::movesReportedDuringInteractiveMove()
{
    const QString platform = QGuiApplication::platformName();
    for (const char16_t* name : {u"xcb", u"windows", u"cocoa", u"offscreen", u"minimal"})
        if (platform == QString::fromUtf16(name))
            return true;
    return false;
}

void CompanionFollow::frontPressed()
{
    m_companionLeads = false;
    if (!movesReportedDuringInteractiveMove())
        Timer1.start();
}

void CompanionFollow::companionPressed()
{
    m_companionLeads = true;
    if (!movesReportedDuringInteractiveMove())
        Timer2.start();
}

void CompanionFollow::released()
{
    Timer1.stop();
    Timer2.stop();
    if (m_front && m_normalMode() && m_front->isVisible())
        m_companion.placeBehind(*m_front);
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

void CompanionFollow::Timer1_Timer()
{
    if (m_front && m_normalMode())
        m_companion.move(m_front->pos());
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        Timer1.stop(); // the release went to the platform's move
}

void CompanionFollow::Timer2_Timer()
{
    if (m_front && m_normalMode())
        m_front->move(m_companion.pos());
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        Timer2.stop();
}

} // namespace tamsel::desk
