/*
 * Builds a scratch root for the game, runs the game there and questions its window through
 * xdotool. A headless run goes through the shell and is waited for, while Xvfb and the windowed
 * game are forked by spawn() and tracked by process id, where 0 means none. startWindow() fills in
 * the display and window ids that the X queries and commands use, so it has to succeed before
 * them. The destructor ends the game first, then the X server, and removes the folder last.
 */
#include "game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/game_texts.h"
#include "../support/x_server.h"

namespace dressup::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
const std::string kGame = std::string(DRESSUP_BINARY_DIR) + "/dressup";

// A file that cannot be opened reads as an empty string, so callers may poll for one that does not
// exist yet.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Texts here are built by appending: g++ 12 warns of an overlap that cannot
// happen when a literal is put before a temporary string.
std::string quoted(const fs::path& p) {
    // Inside single quotes the shell leaves spaces and $ alone; the path itself must not contain a
    // single quote.
    std::string q = "'";
    q += p.string();
    q += "'";
    return q;
}

// Polls `done` every 50 ms for at most `limit`.
template <class F> bool waitFor(F done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tried before the clock is looked at, so it runs at least once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Starts argv with extra environment entries ("KEY=value", replacing the
// inherited ones), its output to `log` and, when given, `fd3` open on file
// descriptor 3.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
            const fs::path& log, const fs::path& fd3 = {}) {
    std::vector<std::string> env = extra;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The key keeps its equals sign, so that HOME= does not also match a longer name that
        // starts with HOME.
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || x.rfind(key, 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    // These arrays point into the strings of env and argvCopy, which must not change or go away
    // before the exec. They are built before the fork, so the child has no lists to build.
    std::vector<char*> envp, args;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (std::string& a : argvCopy)
        args.push_back(a.data());
    args.push_back(nullptr);

    // The child dies with the test: a test killed on a time-out leaves no
    // X server or game behind.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // A failed fork is returned as 0, the value that ended() takes for no process.
    if (pid != 0) return pid < 0 ? 0 : pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal will come; a changed parent id
    // reveals that, and the child leaves.
    if (getppid() != parent) _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    if (!fd3.empty()) {
        const int third = open(fd3.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (third >= 0 && third != 3) dup2(third, 3);
    }
    // Returns only on failure. _exit then skips the exit handlers and buffered output that the
    // child copied from the test.
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

// Whether the child has ended; once it has been reaped its id is forgotten, so
// that a later signal cannot reach a process that took the number over.
bool ended(pid_t& pid) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs and its id once it has ended.
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) pid = 0;
    return pid <= 0;
}
} // namespace

GameProcess::GameProcess(const std::string& sceneObjects) {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("dressup-install-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    fs::create_directories(dir_ / "data" / "scenes");
    linkGameTexts(dir_);
    fs::create_directories(dir_ / "res");
    fs::create_directories(dir_ / "home");
    std::ofstream(dir_ / "data" / "scenes" / "fixture.json")
        << R"({"objects": )" << sceneObjects << "}\n";
}

GameProcess::~GameProcess() {
    // Waiting after the kill reaps the game, so it can no longer write into the folder that is
    // removed below.
    if (!ended(game_)) {
        kill(game_, SIGKILL);
        waitpid(game_, nullptr, 0);
    }
    endXServer(xvfb_, display_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

int GameProcess::runHeadless(const std::string& args, std::string& out) const {
    const fs::path log = dir_ / "headless.log";
    // args goes in unquoted, so that the shell splits it into separate options.
    const std::string cmd = "cd " + quoted(dir_) + " && HOME=" + quoted(dir_ / "home") +
                            " SDL_AUDIODRIVER=dummy " + kGame + " --root " + quoted(dir_) +
                            " --prefs " + quoted(prefs()) + " --scene fixture --headless " + args +
                            " > " + quoted(log) + " 2>&1";
    const int status = std::system(cmd.c_str());
    out = readFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool GameProcess::startXvfb(int screenWidth, int screenHeight, std::string& error) {
    // -displayfd picks a free display and tells its number.
    const fs::path displayFile = dir_ / "display.txt";
    const std::string screen =
        std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
                  dir_ / "xvfb.log", displayFile);
    const bool up = waitFor(
        [&] {
            const std::string text = readFile(displayFile);
            // A number without its newline may be half written, so the wait goes on. "99\n"
            // becomes the display ":99".
            if (text.empty() || text.back() != '\n') return false;
            display_ = ":";
            display_.append(text, 0, text.size() - 1);
            return true;
        },
        60s);
    if (xvfb_ <= 0 || !up)
        return error = "Xvfb did not start: " + readFile(dir_ / "xvfb.log"), false;
    return true;
}

bool GameProcess::startWindow(int screenWidth, int screenHeight, std::string& error) {
    // A server that is already running is kept, so a later call's screen size has no effect.
    if (xvfb_ <= 0 && !startXvfb(screenWidth, screenHeight, error)) return false;
    game_ =
        spawn({kGame, "--root", dir_.string(), "--prefs", prefs().string(), "--scene", "fixture"},
              {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "HOME=" + (dir_ / "home").string()},
              dir_ / "game.log");
    const bool shown = waitFor(
        [&] {
            // A game that has already ended stops the wait early; the check after it turns that
            // into a failure.
            if (ended(game_)) return true;
            window_ = x("search --onlyvisible --pid " + std::to_string(game_));
            // The search prints one id a line, and the first is kept.
            if (const auto nl = window_.find('\n'); nl != std::string::npos) window_.resize(nl);
            return !window_.empty();
        },
        60s);
    if (!shown || window_.empty() || ended(game_))
        return error = "the game's window did not show: " + readFile(dir_ / "game.log"), false;
    return true;
}

bool GameProcess::quit() {
    if (ended(game_)) return false;
    kill(game_, SIGTERM);
    return waitFor([&] { return ended(game_); }, 60s);
}

std::string GameProcess::x(const std::string& command) const {
    const fs::path out = dir_ / "xdotool.txt";
    const std::string cmd =
        "DISPLAY=" + display_ + " xdotool " + command + " > " + quoted(out) + " 2>/dev/null";
    // A search without a match makes xdotool fail, and the empty answer keeps startWindow()
    // polling.
    if (std::system(cmd.c_str()) != 0) return "";
    return readFile(out);
}

std::string GameProcess::windowName() const {
    std::string name = x("getwindowname " + window_);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

std::optional<WindowGeometry> GameProcess::geometry() const {
    std::istringstream in(x("getwindowgeometry --shell " + window_));
    WindowGeometry g;
    int found = 0;
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value, ++found;
        if (key == "Y") g.y = value, ++found;
        if (key == "WIDTH") g.width = value, ++found;
        if (key == "HEIGHT") g.height = value, ++found;
    }
    // Other keys are passed over; with one of the four missing, the geometry would be partly
    // zeros, so none is returned.
    if (found != 4) return std::nullopt;
    return g;
}

bool GameProcess::xdotool(const std::string& command) const {
    std::string filled = command;
    const std::string mark = "{window}";
    // Replaces one mark a round until none is left.
    for (std::size_t at; (at = filled.find(mark)) != std::string::npos;)
        filled.replace(at, mark.size(), window_);
    const std::string cmd = "DISPLAY=" + display_ + " xdotool " + filled + " > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::map<std::string, bool> shownObjects(const fs::path& stateJson) {
    std::map<std::string, bool> shown;
    std::ifstream in(stateJson);
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    // An unreadable state gives an empty map, so a lookup with [] then reads as not shown.
    if (!state.is_object()) return shown;
    for (const auto& o : state["objects"])
        shown[o["name"].get<std::string>()] = o["activeInHierarchy"].get<bool>();
    return shown;
}

} // namespace dressup::testing
