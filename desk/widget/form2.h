#pragma once

#include <QPixmap>
#include <QWidget>

namespace tamsel::desk {

// The companion window: the faded background picture that lies behind the
// widget (or the calendar) and follows it.
class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    // 0 (invisible) to 255 (opaque).
    void setAlpha(int alpha);
    // Same place and size as the front window, just below it.
    void placeBehind(const QWidget& front);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace tamsel::desk
