#pragma once

#include "desk/widget/windowdrag.h"

#include <QPixmap>
#include <QWidget>

namespace tamsel::desk {

// The companion window: the faded background picture that lies behind the
// widget (or the calendar) and follows it. Pressing it drags it; the front
// window follows (see CompanionFollow).
class CompanionWindow : public QWidget {
    Q_OBJECT
public:
    explicit CompanionWindow(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    // 0 (invisible) to 255 (opaque).
    void setAlpha(int alpha);
    // Same place and size as the front window, just below it in the stack.
    void placeBehind(QWidget& front);

    // Never shown where the platform places the windows (Wayland): it would
    // stand beside the front window instead of behind it.
    void setVisible(bool visible) override;

signals:
    void pressed(QPointF position, Qt::MouseButton button);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPixmap m_picture;
    WindowDrag m_drag{*this};
};

} // namespace tamsel::desk
