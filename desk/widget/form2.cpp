/*
 * Paints the background picture in a rounded, translucent, frameless tool window that is sized,
 * placed and stacked beneath a given front window.
 */
#include "desk/widget/form2.h"

#include <QPainter>
#include <QPainterPath>

namespace tamsel::desk {

Form2::Form2(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setWindowTitle(QStringLiteral("设置"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(491, 349);
}

void Form2::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void Form2::setAlpha(int alpha)
{
    setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void Form2::placeBehind(const QWidget& front)
{
    setGeometry(front.geometry());
    // Only a visible front window is stacked under; the geometry is copied in either case.
    if (front.isVisible())
        stackUnder(const_cast<QWidget*>(&front));
}

void Form2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4.5, 4.5);
    p.setClipPath(shape);
    // The picture is clipped to corners of radius 4.5 pixels; with no picture a plain dark blue
    // fills the shape.
    if (m_picture.isNull())
        p.fillRect(rect(), QColor(40, 48, 72));
    else
        p.drawPixmap(rect(), m_picture);
}

} // namespace tamsel::desk
