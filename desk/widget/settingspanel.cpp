#include "desk/widget/settingspanel.h"

namespace tamsel::desk {

SettingsPanel::SettingsPanel(QWidget* parent)
    : SkinnedPanel({{2160, 1920, 700, 260, 2190, 1900, u"确定"},
                    {2320, 4400, 700, 260, 2350, 4380, u"确定"},
                    {6320, 4400, 700, 260, 6350, 4380, u"确定"}},
                   panelFont(15, false), parent)
{
    setObjectName(QStringLiteral("Picture1"));
}

} // namespace tamsel::desk
