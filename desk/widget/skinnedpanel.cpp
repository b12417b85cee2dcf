/*
 * Paints a panel fixed to kPanelSize at construction. Each setter stores its picture and schedules
 * a repaint. paintEvent stretches the background over the whole widget and then draws the buttons
 * with the stored skin and caption font. With no background set, only the buttons are painted.
 */
#include "desk/widget/skinnedpanel.h"

#include <QPainter>

namespace tamsel::desk {

SkinnedPanel::SkinnedPanel(std::vector<PanelButton> buttons, QFont captionFont, QWidget* parent)
    : QWidget(parent)
    , m_buttons(std::move(buttons))
    , m_captionFont(std::move(captionFont))
{
    resize(kPanelSize);
}

void SkinnedPanel::setBackground(const QPixmap& picture)
{
    m_background = picture;
    update();
}

void SkinnedPanel::setButtonSkin(const QImage& skin)
{
    m_buttonSkin = skin;
    update();
}

void SkinnedPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_background.isNull())
        p.drawPixmap(rect(), m_background);
    drawPanelButtons(p, m_buttonSkin, m_captionFont, m_buttons);
}

} // namespace tamsel::desk
