/*
 * Paints the contest window's button pictures: each kind gets a 40 by 40 transparent pixmap with
 * one antialiased shape in its own colour, and the pixmap is returned as an icon.
 */
#include "desk/contest/contestbuttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tamsel::contest {

QIcon contestButtonIcon(ContestButton kind)
{
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // With no pen every shape is filled only; Reset alone sets a pen, so it comes out as an
    // unfilled grey ring 4 pixels wide.
    p.setPen(Qt::NoPen);
    switch (kind) {
    // A right-pointing triangle spanning most of the picture.
    case ContestButton::Start: {
        QPainterPath triangle;
        triangle.moveTo(10, 6);
        triangle.lineTo(34, 20);
        triangle.lineTo(10, 34);
        triangle.closeSubpath();
        p.fillPath(triangle, QColor(40, 160, 60));
        break;
    }
    case ContestButton::Stop:
        p.fillRect(QRect(9, 9, 22, 22), QColor(200, 40, 40));
        break;
    case ContestButton::Settings:
        p.setBrush(QColor(70, 90, 130));
        // Three rounded bars, 26 by 5 pixels and 9 pixels apart.
        for (int y : { 9, 18, 27 })
            p.drawRoundedRect(QRectF(7, y, 26, 5), 2, 2);
        break;
    case ContestButton::Record:
        p.setBrush(QColor(30, 100, 200));
        p.drawEllipse(QPointF(20, 20), 11, 11);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(20, 20), 4, 4);
        break;
    case ContestButton::Reset:
        p.setPen(QPen(QColor(90, 90, 90), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(20, 20), 11, 11);
        break;
    }
    return QIcon(picture);
}

} // namespace tamsel::contest
