#pragma once

// Figures of a running process from /proc, for the tests and probes that
// report how much memory and processor time a program takes.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <sys/types.h>

namespace tamsel::probe {

// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM", "RssAnon"); -1 if unknown.
inline long statusKiB(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string key = field + ':';
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string name;
        long kib = 0;
        if (fields >> name >> kib && name == key)
            return kib;
    }
    return -1;
}

// Resident memory of a process in KiB, whole and split by kind.
struct Resident {
    long total = 0;
    long anonymous = 0;
    long fileBacked = 0;
};

inline std::optional<Resident> residentOf(pid_t pid)
{
    Resident r;
    r.total = statusKiB(pid, "VmRSS");
    if (r.total < 0)
        return std::nullopt;
    r.anonymous = std::max(0L, statusKiB(pid, "RssAnon"));
    r.fileBacked = std::max(0L, statusKiB(pid, "RssFile"));
    return r;
}

// Processor time the process has used so far, in ns (all its threads).
inline std::optional<std::int64_t> cpuTimeNs(pid_t pid)
{
    // The schedstat of every thread counts in ns, where stat counts in 10 ms
    // ticks: too coarse for a program that should hardly run at all.
    std::error_code error;
    std::int64_t total = 0;
    bool found = false;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        std::int64_t ns = 0;
        if (schedstat >> ns) {
            total += ns;
            found = true;
        }
    }
    return found ? std::optional(total) : std::nullopt;
}

} // namespace tamsel::probe
