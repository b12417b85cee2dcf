#pragma once

#include <QString>

#include <optional>

namespace tamsel::desk {

// The settings panel's typed fields: what cannot work is refused, and the
// refusal is said at the field. Each check gives that text, or nothing when
// the field's text can be used and saved as it is.

// The opacity in percent: a whole number from 1 to 100.
std::optional<QString> opacityRefusal(const QString& text);

// The time of day of the timed shutdown: hours, minutes and seconds, two
// digits each, from 00:00:00 to 23:59:59.
std::optional<QString> shutdownTimeRefusal(const QString& text);

// A text kept in the GBK files: every character must fit. `kept` is the
// text without those that do not.
struct StorableText {
    QString kept;
    std::optional<QString> refusal;
};
StorableText storableText(const QString& text);

} // namespace tamsel::desk
