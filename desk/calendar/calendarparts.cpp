/*
 * Small widgets the calendar window builds on. A label emits clicked after a left press and a
 * release inside it. The grid surface shows a prepared image and forwards presses, keys and
 * tooltip queries through std::function callbacks. The toolbar strip paints its skin and reports
 * where it was pressed, in twips. None of them holds calendar state; the window sets their
 * callbacks and pictures.
 */
#include "desk/calendar/calendarparts.h"

#include "desk/calendar/calendarnav.h"
#include "desk/widget/twips.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tamsel::desk {

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the click, and any other press disarms it.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, or one after a non-left press, emits nothing; the flag is
    // cleared either way.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

CalendarGrid::CalendarGrid(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CalendarGrid::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
}

bool CalendarGrid::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // With no callback, or an empty text, the tooltip is hidden. The event counts as handled in
    // both cases.
    const QString tip = toolTipAt ? toolTipAt(help->pos()) : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void CalendarGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Source mode copies the picture's alpha as it is instead of blending it onto what is already
    // there, so the grid's see-through areas stay see-through.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // The picture holds the screen's pixels, the ratio more than Qt's.
    const QRectF area(event->rect());
    const qreal ratio = m_picture.devicePixelRatio();
    // Example: at ratio 2 the dirty rect (10, 10, 20, 20) reads the source at (20, 20, 40, 40).
    p.drawImage(area, m_picture, QRectF(area.topLeft() * ratio, area.size() * ratio));
}

void CalendarGrid::mousePressEvent(QMouseEvent* event)
{
    // Taking focus on a press lets the arrow keys reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && onPress)
        onPress(event->position());
    event->accept();
}

void CalendarGrid::keyPressEvent(QKeyEvent* event)
{
    // The window's key codes: arrows and page up as the platform numbers them.
    int code = 0;
    // Keys not listed send code 0, which applyGridKey returns unchanged.
    switch (event->key()) {
    case Qt::Key_PageUp:
        code = kKeyPageUp;
        break;
    case Qt::Key_Left:
        code = kKeyLeft;
        break;
    case Qt::Key_Up:
        code = kKeyUp;
        break;
    case Qt::Key_Right:
        code = kKeyRight;
        break;
    case Qt::Key_Down:
        code = kKeyDown;
        break;
    default:
        break; // any other key only redraws
    }
    if (onKey)
        onKey(code);
    event->accept();
}

CalendarToolbar::CalendarToolbar(QWidget* parent)
    : QWidget(parent)
{
}

void CalendarToolbar::setSkin(const QImage& skin)
{
    m_skin = skin;
    update();
}

void CalendarToolbar::paintEvent(QPaintEvent*)
{
    if (m_skin.isNull())
        return;
    QPainter p(this);
    // The whole skin, stretched to 2500 x 600 twips from (-350, -10).
    const double k = 1.0 / kTwipsPerPixel;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(-350 * k, -10 * k, 2500 * k, 600 * k), m_skin);
}

void CalendarToolbar::mousePressEvent(QMouseEvent* event)
{
    // Pixels are multiplied by kTwipsPerPixel to match the twip ranges in toolbarActionsAt.
    if (event->button() == Qt::LeftButton && onPress)
        onPress(event->position().x() * kTwipsPerPixel);
    event->accept();
}

} // namespace tamsel::desk
