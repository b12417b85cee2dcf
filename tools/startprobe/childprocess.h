#pragma once

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tamsel::probe {

// A program started without a shell, its output thrown away, ended on
// destruction (asked first, then forced).
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // `environment` entries override or (empty value) remove the inherited
    // ones. `passFd`, when not negative, is handed to the child as fd 3.
    bool start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
               int passFd = -1);
    pid_t pid() const { return m_pid; }
    bool running();
    void stop();

private:
    pid_t m_pid = -1;
};

// An Xvfb on a display number it picks itself. name() is ":<n>", or empty
// when the server did not come up.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    const std::string& name() const { return m_name; }

private:
    ChildProcess m_server;
    std::string m_name;
};

// A PulseAudio server whose only output is a null sink, listening on
// `socket`, so that a song really streams at its pace. ready() is false when
// PulseAudio is not installed or did not come up.
class NullSoundServer {
public:
    NullSoundServer(const std::string& socket, const std::map<std::string, std::string>& environment);
    bool ready() const { return m_ready; }

private:
    ChildProcess m_server;
    bool m_ready = false;
};

} // namespace tamsel::probe
