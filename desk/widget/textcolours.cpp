/*
 * Maps the 48 scroll positions to stored colours through one fixed palette: value v reads entry v
 * − 1, and the reverse lookup searches the palette for the stored number.
 */
#include "desk/widget/textcolours.h"

#include <array>

namespace tamsel::desk {
namespace {

// Written as 0xBBGGRR, the stored order.
constexpr std::array<qint64, kLastTextColour> kPalette{
    0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xE0E0E0, 0xFFFFFF, 0x404000, 0x808000, 0xC0C000, 0xFFFF00,
    0xFFFF80, 0xFFFFC0, 0x004000, 0x008000, 0x00C000, 0x00FF00, 0x80FF80, 0xC0FFC0, 0x400000, 0x800000,
    0xC00000, 0xFF0000, 0xFF8080, 0xFFC0C0, 0x000040, 0x000080, 0x0000C0, 0x0000FF, 0x8080FF, 0xC0C0FF,
    0x400040, 0x800080, 0xC000C0, 0xFF00FF, 0xFF80FF, 0xFFC0FF, 0x404080, 0x004080, 0x0040C0, 0x0080FF,
    0x80C0FF, 0xC0E0FF, 0x004040, 0x008080, 0x00C0C0, 0x00FFFF, 0x80FFFF, 0xC0FFFF,
};

} // namespace

std::optional<qint64> textColourForScroll(int value)
{
    if (value < kFirstTextColour || value > kLastTextColour)
        return std::nullopt;
    return kPalette[size_t(value - kFirstTextColour)];
}

QString textColourCaption(int value)
{
    return QStringLiteral("界面字体颜色") + QString::number(value);
}

std::optional<int> scrollForTextColour(qint64 stored)
{
    // The first matching entry wins. The default text colour 33023 (0x0080FF) is entry 39 and so
    // scroll value 40; a colour outside the palette gives no value.
    for (size_t i = 0; i < kPalette.size(); ++i)
        if (kPalette[i] == stored)
            return int(i) + kFirstTextColour;
    return std::nullopt;
}

} // namespace tamsel::desk
