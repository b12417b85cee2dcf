#pragma once

#include <QString>

#include <optional>

namespace tamsel::desk {

// The 48 text colours of the colour scroll bar, 1 (black) to 48 (the light
// yellow the widget treats as see-through), as stored colour values.
inline constexpr int kFirstTextColour = 1;
inline constexpr int kLastTextColour = 48;

// The stored colour of a scroll value; nothing outside 1-48.
std::optional<qint64> textColourForScroll(int value);

// The swatch caption: "界面字体颜色" followed by the value.
QString textColourCaption(int value);

// The scroll value whose colour is `stored`, if any (to show the stored
// colour on the scroll bar when the panel opens).
std::optional<int> scrollForTextColour(qint64 stored);

} // namespace tamsel::desk
