#pragma once

#include "common/platform/poweroff.h"

namespace tamsel::platform {

// Asks systemd to power the machine off once the delay has passed. The
// delay runs in a detached process so that it survives this program.
class SystemPowerOff final : public PowerOff {
public:
    void powerOff(int delaySeconds) override;
};

// Installs every real service into services(); called by the programs' main.
void installRealServices();

} // namespace tamsel::platform
