#pragma once

#include <QStringList>

namespace tamsel::desk {

// The faces the font lists offer: 黑体 and 宋体 first (the design faces,
// which resolve to installed CJK faces), then each installed family once,
// without the foundry that tells same-named families apart ("Nimbus Sans
// [urw]" and "Nimbus Sans [UKWN]" are one entry, "Nimbus Sans").
QStringList fontChoices(const QStringList& installed);

} // namespace tamsel::desk
