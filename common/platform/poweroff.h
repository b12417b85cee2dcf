#pragma once

namespace tamsel::platform {

// Powers the computer off after a delay in seconds.
class PowerOff {
public:
    virtual ~PowerOff() = default;
    virtual void powerOff(int delaySeconds) = 0;
};

} // namespace tamsel::platform
