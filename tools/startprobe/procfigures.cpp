#include "procfigures.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tamsel::probe {

std::optional<Resident> residentOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    if (!status)
        return std::nullopt;
    Resident r;
    bool found = false;
    std::string key;
    long kib = 0;
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        if (!(fields >> key >> kib))
            continue;
        if (key == "VmRSS:") {
            r.total = kib;
            found = true;
        } else if (key == "RssAnon:")
            r.anonymous = kib;
        else if (key == "RssFile:")
            r.fileBacked = kib;
    }
    return found ? std::optional(r) : std::nullopt;
}

std::optional<std::int64_t> cpuTimeNs(pid_t pid)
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
