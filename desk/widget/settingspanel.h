#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tamsel::desk {

// The settings panel of the widget: the background picture and the three
// drawn "确定" buttons. Its option controls are placed on it by their owners.
class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent = nullptr);
    void setBackground(const QPixmap& picture);
    void setButtonSkin(const QImage& image3);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QImage m_buttonSkin;
};

} // namespace tamsel::desk
