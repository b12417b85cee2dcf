#pragma once

#include <QString>

namespace tamsel::hub {

// The relay's way back to a big screen whose link was lost while the
// operator wanted it: it dials again by itself, first after kFirstMs, then
// after twice as long each time up to kLongestMs, until the link is back or
// the operator presses 断开. (The operator's own 连接大屏幕 dials every
// 800 ms, as it always has.)
class ScreenRedial {
public:
    static constexpr int kFirstMs = 800;
    static constexpr int kLongestMs = 10000;

    bool active() const { return m_attempts >= 0; }
    // The link was lost: redialling starts.
    void begin() { m_attempts = 0; }
    // Linked again, or the operator gave up.
    void end() { m_attempts = -1; }
    // Attempts made since the link was lost.
    int attempts() const { return m_attempts < 0 ? 0 : m_attempts; }

    // The wait before the next attempt, which it counts.
    int nextDelayMs();
    // What the status line says while redialling: the attempt just made and
    // the wait before the next.
    QString statusLine(int delayMs) const;

private:
    int m_attempts = -1;
};

} // namespace tamsel::hub
