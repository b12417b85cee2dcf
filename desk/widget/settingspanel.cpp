#include "desk/widget/settingspanel.h"

#include "desk/widget/panelbuttons.h"

#include <QPainter>

namespace tamsel::desk {

SettingsPanel::SettingsPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    resize(kPanelSize);
}

void SettingsPanel::setBackground(const QPixmap& picture)
{
    m_background = picture;
    update();
}

void SettingsPanel::setButtonSkin(const QImage& image3)
{
    m_buttonSkin = image3;
    update();
}

void SettingsPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_background.isNull())
        p.drawPixmap(rect(), m_background);
    static const PanelButton buttons[] = {
        {2160, 1920, 700, 260, 2190, 1900, u"确定"},
        {2320, 4400, 700, 260, 2350, 4380, u"确定"},
        {6320, 4400, 700, 260, 6350, 4380, u"确定"},
    };
    drawPanelButtons(p, m_buttonSkin, panelFont(15, false), buttons);
}

} // namespace tamsel::desk
