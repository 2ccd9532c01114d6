#pragma once
// The built game as a child process, for the reliability tests, and what they
// look at afterwards.
//
// - Folder: a fresh folder under $TMPDIR (or /tmp), removed when the test ends.
// - GameProcess: `dressup --headless` with the given options, its output in a
//   file; it can be waited for or killed. `beforeExec` runs in the child just
//   before the game starts (a mount table of its own, say); a child that ends
//   with kNotPossibleHere there means the machine does not allow it.
// - inOwnMounts: runs a step in a child with a mount table of its own, where
//   read-only folders and tiny file systems can be made even as root (whom file
//   permissions do not stop); what the step learns it leaves in files outside.
// - readState: a `state` dump, or null while it is missing or half written.
// - storeProblems: what is wrong with a progress file as SQLite sees it ("" when
//   it is sound), and the damaged copies kept beside it.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dressup::reliability {

inline constexpr int kNotPossibleHere = 77;

class Folder {
  public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes `text` to a file of the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path path_;
};

struct GameResult {
    int exitCode = -1; // -1: ended by a signal
    int signal = 0;
    std::string output; // stdout and stderr together
};

class GameProcess {
  public:
    // Starts `dressup --headless <args>`; output goes to `outputFile`.
    GameProcess(const std::vector<std::string>& args, std::string outputFile,
                const std::function<void()>& beforeExec = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void kill(int signal);
    GameResult wait();

  private:
    pid_t pid_ = -1;
    std::string outputFile_;
    bool reaped_ = false;
    int status_ = 0;
};

// Runs the game to its end.
GameResult runGame(const std::vector<std::string>& args, const std::string& outputFile,
                   const std::function<void()>& beforeExec = {});

// The child's exit code (0 when `inside` returned), or -1 when this machine
// refuses a mount table of its own; mount helpers end the child so when refused.
int inOwnMounts(const std::function<void()>& inside);
void mountTinyFileSystem(const std::filesystem::path& folder, int kibibytes);
void bindReadOnly(const std::filesystem::path& folder);

nlohmann::json readState(const std::filesystem::path& file);

// The object named `name` in a state dump (an empty object when absent).
const nlohmann::json& stateObject(const nlohmann::json& state, const std::string& name);

// "" when SQLite finds the file sound, else what it says; the file is opened as
// the next start of the game would, so a log left by a killed game is taken in.
std::string storeProblems(const std::string& path);
// The copies of a damaged file kept beside it ("<name>.damaged-...").
std::vector<std::filesystem::path> keptCopies(const std::string& path);

std::string readFile(const std::filesystem::path& path);

} // namespace dressup::reliability
