#include "common/text/numbers.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <limits>

namespace tamsel::text {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x3000);
}

QStringView trimmed(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// Length of the numeric prefix (sign, digits, optional fraction); 0 if none.
qsizetype numberPrefix(QStringView text, bool allowFraction)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    // The check below 0x80 keeps digits of other scripts out, which from_chars could not read.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 0x80) {
        ++i;
        ++digits;
    }
    if (allowFraction && i < text.size() && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype fracDigits = 0;
        while (j < text.size() && text[j].unicode() >= u'0' && text[j].unicode() <= u'9') {
            ++j;
            ++fracDigits;
        }
        // "5." and ".5" both count as numbers; a lone "." or sign does not, giving length 0. There
        // is no exponent: "1e5" yields the prefix "1".
        if (fracDigits > 0 || digits > 0) {
            i = j;
            digits += fracDigits;
        }
    }
    return digits > 0 ? i : 0;
}

double toDouble(QStringView number)
{
    // Numbers here are short ASCII texts; std::from_chars needs narrow chars.
    std::string narrow;
    narrow.reserve(size_t(number.size()));
    // std::from_chars does not accept a leading '+', so it is dropped: "+3" is read as "3".
    for (QChar c : number)
        if (c != u'+')
            narrow.push_back(char(c.unicode()));
    double value = 0;
    const auto [ptr, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // On this error from_chars leaves value untouched; a very long digit string instead saturates
    // to the largest double of its sign. narrow is never empty here, since every caller passes at
    // least one digit.
    if (ec == std::errc::result_out_of_range)
        return narrow.front() == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    (void)ptr;
    return value;
}

} // namespace

double leadingNumber(QStringView text, bool allowFraction)
{
    qsizetype b = 0;
    while (b < text.size() && isBlank(text[b]))
        ++b;
    const QStringView rest = text.mid(b);
    const qsizetype len = numberPrefix(rest, allowFraction);
    // Text after the number is ignored: "12abc" reads 12 and "abc" reads 0.
    return len == 0 ? 0.0 : toDouble(rest.left(len));
}

std::int64_t leadingInteger(QStringView text)
{
    const double v = leadingNumber(text, false);
    // 9.2e18 lies just below 2^63 (about 9.223e18), so the cast below never overflows; values in
    // between also saturate.
    if (v >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(v);
}

std::optional<std::int32_t> parseInt32(QStringView text)
{
    const QStringView t = trimmed(text);
    if (t.isEmpty() || numberPrefix(t, false) != t.size())
        return std::nullopt;
    const double v = toDouble(t);
    // No fraction can reach here; "2147483648" fails while "-2147483648" fits.
    if (v < double(std::numeric_limits<std::int32_t>::min()) || v > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int32_t(v);
}

std::optional<float> parseSingle(QStringView text)
{
    const QStringView t = trimmed(text);
    if (t.isEmpty() || numberPrefix(t, true) != t.size())
        return std::nullopt;
    const double v = toDouble(t);
    // Values beyond the float range fail; those within it are rounded to float precision.
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(v);
}

std::int64_t roundHalfEven(double value)
{
    // NaN gives 0; infinities are caught by the clamps below.
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    const double lower = std::floor(value);
    const double diff = value - lower;
    double result = lower;
    // Worked cases: 2.5 has lower 2, even, and stays 2; 3.5 rounds up to 4; -2.5 has lower -3, and
    // fmod(-3, 2) is -1, so it rounds up to -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0))
        result = lower + 1.0;
    return std::int64_t(result);
}

QString singleToText(float value)
{
    char buf[32];
    // Without a format argument std::to_chars gives the shortest text that reads back as the same
    // float.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, end - buf);
}

} // namespace tamsel::text
