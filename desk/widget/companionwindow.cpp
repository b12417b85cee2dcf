/*
 * Paints the background picture clipped to a rounded rectangle, stays hidden where the compositor
 * places the windows, and ignores close requests. A left press starts its own drag and emits
 * pressed, and any release ends the drag and emits released, for CompanionFollow to act on.
 */
#include "desk/widget/companionwindow.h"

#include "common/platform/displayplatform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tamsel::desk {

CompanionWindow::CompanionWindow(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("companionWindow"));
    setWindowTitle(QStringLiteral("设置"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(491, 349);
}

void CompanionWindow::setVisible(bool visible)
{
    // Any request to show becomes a hide when compositorPlacesWindows holds for the platform name.
    QWidget::setVisible(visible && !platform::compositorPlacesWindows(QGuiApplication::platformName()));
}

void CompanionWindow::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void CompanionWindow::setAlpha(int alpha)
{
    // For example 128 gives opacity about 0.502; 300 clamps to 255 and gives 1.0.
    setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void CompanionWindow::placeBehind(QWidget& front)
{
    // Size and place are copied even when either window is hidden; only the restacking needs both
    // shown.
    setGeometry(front.geometry());
    if (front.isVisible() && isVisible()) {
        // Top-level windows are stacked by raising: this one, then the front.
        raise();
        front.raise();
    }
}

void CompanionWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4.5, 4.5);
    // Corners are clipped with a 4.5 pixel radius; with no picture a plain dark blue fills the
    // shape.
    p.setClipPath(shape);
    if (m_picture.isNull())
        p.fillRect(rect(), QColor(40, 48, 72));
    else
        p.drawPixmap(rect(), m_picture);
}

void CompanionWindow::mousePressEvent(QMouseEvent* event)
{
    // Only the left button moves the pair.
    if (event->button() != Qt::LeftButton)
        return;
    // The drag works in global positions so it keeps up while the window itself moves.
    m_drag.begin(event->globalPosition());
    emit pressed(event->position(), event->button());
}

void CompanionWindow::closeEvent(QCloseEvent* event)
{
    // A window manager's close would leave the widget without its picture;
    // the companion goes only with the view.
    event->ignore();
}

void CompanionWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Moves with no button held are hover and do not drag.
    if (event->buttons() != Qt::NoButton)
        m_drag.follow(event->globalPosition());
}

void CompanionWindow::mouseReleaseEvent(QMouseEvent*)
{
    // Every release ends the drag and is signalled, including releases of buttons whose press was
    // ignored.
    m_drag.end();
    emit released();
}

} // namespace tamsel::desk
