#pragma once

#include <cstdint>
#include <optional>

#include <sys/types.h>

namespace tamsel::probe {

// Resident memory of a process in KiB, whole and split by kind.
struct Resident {
    long total = 0;
    long anonymous = 0;
    long fileBacked = 0;
};

std::optional<Resident> residentOf(pid_t pid);

// Processor time the process has used so far, in ns (all its threads).
std::optional<std::int64_t> cpuTimeNs(pid_t pid);

} // namespace tamsel::probe
