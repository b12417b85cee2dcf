#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace tamsel::probe {

// Watches a display for the first drawing into any new top-level window, as
// the X server sees it (the damage extension), so that a program's first
// frame is timed from outside the program.
class DamageWatch {
public:
    // Connects to `display`; check ok() before use.
    explicit DamageWatch(const std::string& display);
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    bool ok() const { return m_ok; }
    // Forgets windows and events seen so far (call before starting a program).
    void reset();
    // Waits until a window created after reset() is drawn into; returns the
    // monotonic time in ns when the server reported it, or nothing when the
    // deadline (monotonic ns) passes first.
    std::optional<std::int64_t> waitForFirstDamage(std::int64_t deadlineNs);

private:
    void drain();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint8_t m_damageEvent = 0;
    bool m_ok = false;
};

// CLOCK_MONOTONIC in ns.
std::int64_t monotonicNs();

} // namespace tamsel::probe
