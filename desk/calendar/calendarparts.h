#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace tamsel::desk {

// A label that answers a click (press and release on it).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// The month grid's surface: shows the picture the last redraw made and
// passes presses and keys on. Pointer moves and releases go on to the
// window (a drag started on a cell moves it).
class CalendarGrid : public QWidget {
    Q_OBJECT
public:
    explicit CalendarGrid(QWidget* parent);

    void setPicture(QImage picture);
    const QImage& picture() const { return m_picture; }

    std::function<void(QPointF)> onPress;
    std::function<void(int keyCode)> onKey;
    // The tooltip at a point of the grid; none when empty.
    std::function<QString(QPointF)> toolTipAt;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_picture;
};

// The navigation strip: the frame skin as its ground, and presses between
// its labels reported in twips.
class CalendarToolbar : public QWidget {
    Q_OBJECT
public:
    explicit CalendarToolbar(QWidget* parent);

    void setSkin(const QImage& skin);
    std::function<void(double xTwips)> onPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_skin;
};

} // namespace tamsel::desk
