/*
 * Starts the built game as a child process with its output sent to a file, and reads what it
 * leaves on disk once it has ended. GameProcess keeps the child's pid and wait status; running()
 * and wait() can both collect that status, and the reaped_ flag they share keeps the pid from
 * being waited for or signalled afterwards. The mount helpers change the mount table of whichever
 * process calls them and end that process when refused, so they belong inside inOwnMounts() or a
 * beforeExec hook.
 */
#include "game_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace dressup::reliability {

namespace fs = std::filesystem;

Folder::Folder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string;
    // afterwards it holds the real path.
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/dressup-reliability-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

Folder::~Folder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string Folder::write(const std::string& name, const std::string& text) const {
    const std::string path = file(name);
    // The temporary stream is flushed and closed at the end of this statement, so the text is
    // handed over before a child is given the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

GameProcess::GameProcess(const std::vector<std::string>& args, std::string outputFile,
                         const std::function<void()>& beforeExec)
    : outputFile_(std::move(outputFile)) {
    std::vector<std::string> all{std::string(DRESSUP_BINARY_DIR) + "/dressup", "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, which must not be changed or go away before
    // execv.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        const int out = open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // Runs after the redirection, so what the hook prints lands in the output file too.
        if (beforeExec) beforeExec();
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and the stdio buffers copied
        // from the parent, which exit would run and flush a second time.
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

bool GameProcess::running() {
    if (reaped_) return false;
    // With WNOHANG waitpid returns 0 while the child still runs. When it has ended, the status is
    // stored here for a later wait().
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

void GameProcess::kill(int signal) {
    // Once reaped, the pid may belong to another process.
    if (!reaped_) ::kill(pid_, signal);
}

GameResult GameProcess::wait() {
    if (!reaped_ && pid_ > 0) {
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    GameResult result;
    // The status may come from an earlier running(). After SIGKILL exitCode stays -1 and signal is
    // 9.
    if (WIFEXITED(status_)) result.exitCode = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
    result.output = readFile(outputFile_);
    return result;
}

GameResult runGame(const std::vector<std::string>& args, const std::string& outputFile,
                   const std::function<void()>& beforeExec) {
    return GameProcess(args, outputFile, beforeExec).wait();
}

int inOwnMounts(const std::function<void()>& inside) {
    const pid_t child = fork();
    if (child == 0) {
        // A new mount namespace can still share mount events with the old one; making the whole
        // tree private keeps mounts made in the child from showing up outside.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(kNotPossibleHere);
        try {
            inside();
        } catch (...) {
            _exit(1); // escaping would run the rest of the suite again in the child
        }
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 1;
    // Follows the shell's convention: a child ended by SIGKILL (9) gives 137.
    if (!WIFEXITED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status) == kNotPossibleHere ? -1 : WEXITSTATUS(status);
}

void mountTinyFileSystem(const fs::path& folder, int kibibytes) {
    const std::string options = "size=" + std::to_string(kibibytes) + "k";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) _exit(kNotPossibleHere);
}

void bindReadOnly(const fs::path& folder) {
    // Linux ignores MS_RDONLY on the first bind, so the folder is first bound onto itself and then
    // remounted read-only.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        _exit(kNotPossibleHere);
}

nlohmann::json readState(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return nullptr;
    // With exceptions off, a half-written dump gives a discarded value, which becomes null so that
    // a polling caller can try again.
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    return state.is_discarded() ? nlohmann::json(nullptr) : state;
}

const nlohmann::json& stateObject(const nlohmann::json& state, const std::string& name) {
    // Static, because a reference to it is returned. A found object is a reference into `state`,
    // which must outlive it.
    static const nlohmann::json none = nlohmann::json::object();
    if (!state.is_object() || !state.contains("objects")) return none;
    for (const auto& o : state["objects"])
        if (o["name"] == name) return o;
    return none;
}

std::string storeProblems(const std::string& path) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new, empty and sound
    // database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : "cannot open";
        // SQLite usually hands out a handle even when opening fails; its message is copied before
        // the close frees it.
        sqlite3_close(db);
        return why;
    }
    std::string verdict;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
        verdict = sqlite3_errmsg(db);
    } else {
        // A sound file gives the single row "ok"; otherwise the rows describe problems and are
        // joined without a separator.
        while (sqlite3_step(statement) == SQLITE_ROW)
            verdict += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (verdict.empty()) verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return verdict == "ok" ? "" : verdict;
}

std::vector<fs::path> keptCopies(const std::string& path) {
    std::vector<fs::path> kept;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".damaged-";
    std::error_code ec;
    // A folder that cannot be listed gives an empty result instead of an exception. rfind from
    // position 0 matches names that begin with the prefix.
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) kept.push_back(entry.path());
    return kept;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace dressup::reliability
