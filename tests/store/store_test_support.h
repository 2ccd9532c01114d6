#pragma once
// Helpers for the store tests.
//
// - TempFolder: a fresh folder under $TMPDIR (or /tmp), removed with everything
//   in it when the test ends.
// - LogCapture: collects the "store" log lines while it lives, so tests stay
//   quiet and can check what the player's log would say.
// - inOwnMounts: runs a check in a child process with a private mount table, so
//   it can make read-only folders and tiny file systems even as root, where
//   file permissions stop nothing. The child reports problems as text.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dressup::test {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many captured "store" lines contain `text`.
    int count(std::string_view text) const;
    std::string all() const;

  private:
    std::vector<std::string> lines_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// Every file in `folder` whose name starts with `prefix`.
std::vector<std::string> filesStartingWith(const std::filesystem::path& folder,
                                           std::string_view prefix);

using Problems = std::vector<std::string>;

// Runs `body` in a forked child with its own mount table. Returns the problems
// it reported (empty when all was well), or nothing when this machine does not
// let the test have a mount table of its own.
std::optional<Problems> inOwnMounts(const std::function<void(Problems&)>& body);

// For use inside inOwnMounts only; they end the child as "not possible here"
// when the mount is refused.
void mountTinyFileSystem(const std::filesystem::path& folder, int kibibytes);
void bindReadOnly(const std::filesystem::path& folder);
void bindOnItself(const std::filesystem::path& folder);

} // namespace dressup::test

// Records a failed condition inside inOwnMounts, where gtest's own checks
// would only reach the child's copy of the test.
#define CHILD_EXPECT(problems, condition)                                                          \
    do {                                                                                           \
        if (!(condition))                                                                          \
            (problems).push_back(std::string(#condition) + " (line " + std::to_string(__LINE__) +  \
                                 ")");                                                             \
    } while (false)
