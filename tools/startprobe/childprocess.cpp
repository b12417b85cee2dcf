/*
 * Starts helper programs with posix_spawnp and keeps their process ids so they can be polled and
 * ended. ChildProcess builds the child's environment from the current one plus overrides, sends
 * its standard streams to /dev/null and can pass one descriptor as fd 3. VirtualDisplay uses that
 * fd to learn which display number Xvfb chose. NullSoundServer waits for PulseAudio's socket file
 * to appear. Each owner's ChildProcess member stops its server when it is destroyed.
 */
#include "childprocess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamsel::probe {

bool ChildProcess::start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                         int passFd)
{
    std::vector<std::string> env;
    // Inherited entries whose name (the text before '=') is a key of `environment` are dropped,
    // whether that key then gets a value or not.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!environment.contains(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    // Empty values stay out, so an empty value removes a variable.
    for (const auto& [key, value] : environment)
        if (!value.empty())
            env.push_back(key + '=' + value);

    // Both pointer arrays end in a null pointer and point into argv and env, which stay alive
    // until posix_spawnp has run.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin reads from /dev/null; stdout and stderr write to it.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // When passFd already is 3, no dup2 is added.
    if (passFd >= 0 && passFd != 3)
        posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    // posix_spawnp searches PATH for args[0]; on failure m_pid is -1, so running() and stop() do
    // nothing.
    const int result = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        m_pid = -1;
    return result == 0;
}

bool ChildProcess::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // With WNOHANG, waitpid returns the pid only once the child has exited, which also reaps it;
    // any other result counts as still running.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void ChildProcess::stop()
{
    if (m_pid <= 0)
        return;
    // SIGTERM first, then up to 300 checks 10 ms apart, about 3 s.
    kill(m_pid, SIGTERM);
    // Long enough for tamseldesk to save its files on the way out.
    for (int i = 0; i < 300 && running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Still running after the wait: SIGKILL, then a blocking waitpid to reap it.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

VirtualDisplay::VirtualDisplay(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // The server writes the display number it took to fd 3; no other
    // program's display is ever touched.
    const std::string screen = std::to_string(width) + 'x' + std::to_string(height) + "x24";
    const bool started = m_server.start({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
                                        fds[1]);
    // The parent closes its write end so the read below sees end of file if Xvfb exits without
    // writing.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // Reads the number one character at a time up to the newline, each wait at most 10 s; e.g.
    // "42\n" gives ":42".
    while (started && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        m_name = ':' + number;
}

NullSoundServer::NullSoundServer(const std::string& socket, const std::map<std::string, std::string>& environment)
{
    if (!m_server.start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                         "--load=module-null-sink", "--load=module-native-protocol-unix socket=" + socket},
                        environment))
        return;
    struct stat info {};
    // Up to 500 checks 10 ms apart (about 5 s), stopping early if the server exits; the server is
    // ready once the socket path exists.
    for (int i = 0; i < 500 && m_server.running(); ++i) {
        if (stat(socket.c_str(), &info) == 0) {
            m_ready = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace tamsel::probe
