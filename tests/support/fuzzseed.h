#pragma once

// The seed of a fuzz run: TAMSEL_FUZZ_SEED (any 32-bit unsigned number)
// replays a run; otherwise a fresh random one. The caller prints it so that a
// failure can be replayed.

#include <QRandomGenerator>
#include <QtGlobal>

#include <optional>

namespace tamsel::test {

// The seed the text names, if it is a whole number that fits 32 bits.
inline std::optional<quint32> parseFuzzSeed(const QByteArray& text)
{
    bool ok = false;
    const qulonglong n = text.trimmed().toULongLong(&ok);
    if (!ok || n > 0xffffffffULL)
        return std::nullopt;
    return quint32(n);
}

inline quint32 fuzzSeed()
{
    if (const std::optional<quint32> chosen = parseFuzzSeed(qgetenv("TAMSEL_FUZZ_SEED")))
        return *chosen;
    return QRandomGenerator::global()->generate();
}

} // namespace tamsel::test
