/*
 * Gives the store tests scratch folders, captured log lines, plain file access and checks run
 * under a private mount table. The mount checks fork: the child changes its mounts, runs the body
 * and sends its problems through a pipe as lines of text, which the parent reads back into a list.
 * The mount helpers end the calling process when a mount is refused, so they belong inside such a
 * body, and their exit status is what the parent turns into "not possible here". LogCapture works
 * through the process-wide log sink, so the latest one made receives the lines.
 */
#include "store_test_support.h"

#include "platform/core/log.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dressup::test {
namespace {

// The child's exit status for "mount namespaces are not available here".
constexpr int kNotPossible = 77;

} // namespace

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An unset TMPDIR and an empty one both fall back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/dressup-store-XXXXXX";
    // mkdtemp replaces the X's inside the buffer, so the pattern must be writable and is copied to
    // path_ only afterwards. Without a folder no test can mean anything, hence the abort.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the object must stay where it is while installed. Lines with
    // another tag are dropped.
    setLogSink([this](std::string_view tag, std::string_view message) {
        if (tag == "store") lines_.emplace_back(message);
    });
}

LogCapture::~LogCapture() {
    // Replaces the sink before lines_ is destroyed; a later log line would otherwise write into a
    // dead object.
    setLogSink({});
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::count(std::string_view text) const {
    int found = 0;
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) ++found;
    return found;
}

std::string LogCapture::all() const {
    std::string joined;
    for (const auto& line : lines_)
        joined += line + "\n";
    return joined;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> filesStartingWith(const std::filesystem::path& folder,
                                           std::string_view prefix) {
    std::vector<std::string> found;
    // Looks at direct entries only, in no particular order. The prefix is compared with the bare
    // name, while the full path is returned.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) found.push_back(entry.path().string());
    }
    return found;
}

std::optional<Problems> inOwnMounts(const std::function<void(Problems&)>& body) {
    int channel[2];
    if (pipe(channel) != 0) return Problems{"pipe failed"};
    const pid_t child = fork();
    if (child < 0) return Problems{"fork failed"};
    if (child == 0) {
        close(channel[0]);
        // The new namespace starts as a copy whose mounts may still be shared with the parent's.
        // Making everything private, recursively, keeps the child's mounts from spreading to the
        // machine.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(kNotPossible);
        Problems problems;
        try {
            body(problems);
        } catch (...) {
            // Escaping would run the rest of the suite a second time in the child.
            problems.push_back("the check threw");
        }
        std::string report;
        for (const auto& problem : problems)
            report += problem + "\n";
        // write may take only part of the report, so the loop continues from what was sent.
        for (std::size_t sent = 0; sent < report.size();) {
            const ssize_t n = write(channel[1], report.data() + sent, report.size() - sent);
            if (n <= 0) break;
            sent += std::size_t(n);
        }
        // _exit skips exit handlers and the flushing of inherited stdio buffers, which belong to
        // the parent.
        _exit(0);
    }
    // While the parent kept its own write end open, the read loop below would never see the end of
    // the pipe.
    close(channel[1]);
    std::string report;
    char buffer[512];
    ssize_t n;
    // Drain the pipe before waiting: a child with a report larger than the pipe's buffer would
    // block in write while the parent blocked in waitpid.
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Status 77 comes from the namespace setup or from a mount helper in the middle of the body.
    // Problems gathered until then are dropped.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNotPossible) return std::nullopt;
    Problems problems;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        problems.push_back(line);
    // The report is sent after the body ends, so a crash in the body delivers none of it. The
    // signal itself then becomes the problem.
    if (WIFSIGNALED(status))
        problems.push_back("the child died of signal " + std::to_string(WTERMSIG(status)));
    else if (WEXITSTATUS(status) != 0)
        problems.push_back("the child exited with " + std::to_string(WEXITSTATUS(status)));
    return problems;
}

void mountTinyFileSystem(const std::filesystem::path& folder, int kibibytes) {
    // tmpfs takes its limit as an option: 192 becomes "size=192k".
    const std::string options = "size=" + std::to_string(kibibytes) + "k";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) _exit(kNotPossible);
}

void bindReadOnly(const std::filesystem::path& folder) {
    // Two steps are needed because Linux ignores the read-only flag on the first bind; the remount
    // applies it to this mount alone.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        _exit(kNotPossible);
}

void bindOnItself(const std::filesystem::path& folder) {
    // The contents stay the same, but the folder becomes a mount point, so renaming it fails.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(kNotPossible);
}

} // namespace dressup::test
