#pragma once
// Ending a test's own X server without leaving its files behind: Xvfb removes
// its socket (/tmp/.X11-unix/X<n>) and lock file (/tmp/.X<n>-lock) itself when
// asked to end, but not when it is killed, and a stale pair is left for every
// later program to trip over.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace dressup::testing {

// Asks the X server `pid` serving `display` (":N") to end, kills it if it has
// not after a few seconds, then removes the files it left. The lock names the
// server that holds it, so files another server has taken over are left alone.
// `pid` may be a child of this process (it is reaped) or not (it is watched).
inline void endXServer(pid_t pid, const std::string& display) {
    if (pid <= 0) return;
    const auto gone = [pid] {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        return r == pid || (r < 0 && kill(pid, 0) != 0);
    };
    kill(pid, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 100 && !(ended = gone()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!ended) {
        kill(pid, SIGKILL);
        for (int i = 0; i < 100 && !gone(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (display.size() < 2 || display[0] != ':') return;
    const std::string number = display.substr(1);
    const std::filesystem::path lock = "/tmp/.X" + number + "-lock";
    long holder = 0;
    std::ifstream(lock) >> holder;
    if (holder != pid) return;
    std::error_code ec;
    std::filesystem::remove("/tmp/.X11-unix/X" + number, ec);
    std::filesystem::remove(lock, ec);
}

// Ends its X server, as above, when it goes: on every way out of a test.
struct XServerEnder {
    pid_t pid;
    std::string display;
    ~XServerEnder() { endXServer(pid, display); }
};

} // namespace dressup::testing
