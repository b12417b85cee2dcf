#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace tamsel::text {

// The number a text starts with, as the settings and boxes read numbers:
// leading blanks are skipped, then an optional sign and digits (and, with
// allowFraction, a decimal point and more digits). A text that does not start
// with a number reads 0. Values beyond the double range saturate.
double leadingNumber(QStringView text, bool allowFraction = true);

// The whole number a text starts with, clamped to the 64-bit range.
std::int64_t leadingInteger(QStringView text);

// Strict conversions for stored values: blanks around the number are
// ignored, anything else makes the conversion fail, as does a value that
// does not fit.
std::optional<std::int32_t> parseInt32(QStringView text);
std::optional<float> parseSingle(QStringView text);

// Fraction to whole number with halves going to the even neighbour
// (2.5 -> 2, 3.5 -> 4), clamped to the 64-bit range.
std::int64_t roundHalfEven(double value);

// Shortest decimal text that reads back as the same single-precision value.
QString singleToText(float value);

} // namespace tamsel::text
