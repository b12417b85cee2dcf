#pragma once

#include "common/text/numbers.h"

#include <QColor>
#include <QStringView>

#include <optional>

namespace tamsel::desk {

// Colours are stored as blue * 65536 + green * 256 + red.
inline QColor fromStoredColour(qint64 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A stored colour text that holds a 24-bit colour number; anything else
// (letters, a negative number, more than 24 bits) is no colour at all.
inline std::optional<qint64> storedColourFromText(QStringView text)
{
    const auto v = text::parseInt32(text);
    if (!v || *v < 0 || *v > 0xFFFFFF)
        return std::nullopt;
    return *v;
}

inline qint64 toStoredColour(const QColor& c)
{
    return qint64(c.blue()) * 65536 + c.green() * 256 + c.red();
}

// The light yellow the widget treats as see-through.
inline constexpr qint64 kKeyColour = 12648447;
inline constexpr qint64 kDefaultTextColour = 33023; // orange, RGB 255,128,0
inline constexpr qint64 kShadowGrey = 8421504;
inline constexpr qint64 kLightGrey = 12632256;

} // namespace tamsel::desk
