#pragma once

#include "desk/widget/panelbuttons.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace tamsel::desk {

// A panel of the widget in settings mode: the background picture with
// drawn buttons over it.
class SkinnedPanel : public QWidget {
    Q_OBJECT
public:
    SkinnedPanel(std::vector<PanelButton> buttons, QFont captionFont, QWidget* parent = nullptr);
    void setBackground(const QPixmap& picture);
    void setButtonSkin(const QImage& skin);
    const std::vector<PanelButton>& buttons() const { return m_buttons; }
    const QFont& captionFont() const { return m_captionFont; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<PanelButton> m_buttons;
    QFont m_captionFont;
    QPixmap m_background;
    QImage m_buttonSkin;
};

} // namespace tamsel::desk
