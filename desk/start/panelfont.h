#pragma once

#include <QFont>

#include <cmath>

namespace tamsel::desk {

// 宋体 at a size in points, as the panels were designed at 96 dpi.
inline QFont panelFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

} // namespace tamsel::desk
