// The widget under the pointer: dragging it (and the companion with it),
// the hint line, the caption buttons in settings mode and the clicks on the
// unit shadows that switch panels.

#include "desk/start/countdownwidget.h"
#include "desk/start/schedulepanel.h"
#include "desk/widget/companionfollow.h"
#include "desk/widget/companionwindow.h"
#include "desk/widget/settingspanel.h"

#include <QMouseEvent>

namespace tamsel::desk {
namespace {

constexpr QRect kTitleStrip(0, 0, 491, 26);

} // namespace

using Face = WidgetFace;

void CountdownWidget::placeCompanion()
{
    m_follow->placeCompanion();
}

void CountdownWidget::connectCompanion()
{
    // Pressing the faded background drags it, and the widget goes along;
    // the press also shows the hint line as a hover would.
    connect(m_companion.get(), &CompanionWindow::pressed, this, [this] {
        m_follow->companionPressed();
        if (m_settings.calendarMode != 0)
            return;
        if (m_settings.windowMode == kWindowModeNormal) {
            move(m_companion->pos());
            raise();
        }
        showHint(classifyPointer(QPointF(width() / 2.0, height() / 2.0), width()));
        if (m_hooks.startCycleTimerIfDue)
            m_hooks.startCycleTimerIfDue();
    });
    connect(m_companion.get(), &CompanionWindow::released, this, [this] { m_follow->released(); });
}

void CountdownWidget::mousePressEvent(QMouseEvent* event)
{
    const PointerRegion region = classifyPointer(event->position(), width());
    const bool settingsMode = m_settings.windowMode == kWindowModeSettings;
    m_pressPos = event->position();
    if (event->button() == Qt::LeftButton)
        m_pressGlobalPos = event->globalPosition().toPoint();
    m_captionPress = settingsMode && event->button() == Qt::LeftButton && (region.onMinimise || region.onClose);
    if (m_captionPress) {
        // A caption button is pressed, not dragged: it acts on the release.
        if (m_settings.customBorder == 0)
            setCaptionRows(pressedRows(region));
        return;
    }
    // The unit shadows switch panels on a click; a move would take the release.
    if (clickedOn(Face::UnitShadow, m_pressPos) || clickedOn(Face::LeadWordShadow, m_pressPos))
        return;
    // Only the left button moves the widget; the right one asks for the menu.
    if (event->button() != Qt::LeftButton)
        return;
    m_follow->frontPressed();
    m_drag.begin(event->globalPosition());
}

void CountdownWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_hooks.pointerMoved)
        m_hooks.pointerMoved(); // the tray icon may need putting back
    if (event->buttons() != Qt::NoButton)
        m_drag.follow(event->globalPosition());
    const PointerRegion region = classifyPointer(event->position(), width());
    showHint(region);
    if (region.inside && m_hooks.startCycleTimerIfDue)
        m_hooks.startCycleTimerIfDue();
    if (m_settings.windowMode == kWindowModeSettings && m_settings.customBorder == 0 && !m_captionPress)
        setCaptionRows(hoverRows(region));
}

void CountdownWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.end();
    m_follow->released();
    const PointerRegion region = classifyPointer(event->position(), width());
    const bool caption = m_captionPress;
    m_captionPress = false;
    if (caption && m_settings.customBorder == 0)
        setCaptionRows(hoverRows(region));
    if (m_settings.windowMode == kWindowModeSettings && region.titleRow) {
        if (region.onMinimise) {
            showMinimized();
            return;
        }
        if (region.onClose) {
            closeToNormalMode();
            return;
        }
    }
    // A press on the unit shadows never starts a move, so press and release
    // on one of them make a click.
    if (clickedOn(Face::UnitShadow, event->position()))
        showSettingsPanel();
    else if (clickedOn(Face::LeadWordShadow, event->position()))
        showSchedulePanel();
    // A click that did not move the widget acts like the tray's left click
    // where there is no tray.
    else if (event->button() == Qt::LeftButton && event->globalPosition().toPoint() == m_pressGlobalPos
        && m_hooks.clicked)
        m_hooks.clicked();
}

void CountdownWidget::leaveEvent(QEvent*)
{
    // Leaving is the move to the outside that the widget never sees.
    showHint(classifyPointer(QPointF(-1, -1), width()));
    if (m_settings.windowMode == kWindowModeSettings && !m_captionPress)
        setCaptionRows({});
}

bool CountdownWidget::clickedOn(WidgetFace::Id id, QPointF at) const
{
    const QLabel* label = (*m_face)[id];
    return label->isVisibleTo(this) && label->geometry().contains(at.toPoint())
        && label->geometry().contains(m_pressPos.toPoint());
}

void CountdownWidget::showHint(const PointerRegion& region)
{
    const bool alert = m_hooks.cycleAlertActive && m_hooks.cycleAlertActive();
    const std::optional<HintLine> hint = hoverHint(region, reminderText(), alert);
    if (!hint)
        return;
    QLabel* line = (*m_face)[Face::NoticeLine];
    if (m_face->setText(Face::NoticeLine, hint->text) && hint->visible) {
        // The shutdown notice may have left another look on the shared line.
        QPalette p = line->palette();
        if (p.color(QPalette::WindowText) != QColor(Qt::red)) {
            p.setColor(QPalette::WindowText, Qt::red);
            line->setPalette(p);
        }
        if (!line->font().bold()) {
            QFont f = line->font();
            f.setBold(true);
            line->setFont(f);
        }
    }
    m_face->setVisible(Face::NoticeLine, hint->visible);
}

void CountdownWidget::setCaptionRows(CaptionRows rows)
{
    if (rows == m_captionRows)
        return; // nothing changes: no repaint while the pointer moves
    m_captionRows = rows;
    update(kTitleStrip);
}

void CountdownWidget::closeToNormalMode()
{
    // Back to the see-through widget: save, and load again as at start.
    m_settings.windowMode = kWindowModeNormal;
    m_captionRows = {};
    unload();
    hidePanels();
    setAttribute(Qt::WA_TranslucentBackground, true);
    load();
    placeCompanion();
    if (m_hooks.raiseFrontWindow)
        m_hooks.raiseFrontWindow();
    else if (m_settings.calendarMode == 0)
        raise();
}

} // namespace tamsel::desk
