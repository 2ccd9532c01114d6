#include "platform/store/damaged_file.h"

#include "platform/core/log.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string_view>

namespace dressup {
namespace {

constexpr std::array<std::string_view, 3> kSiblingSuffixes = {"-journal", "-wal", "-shm"};

bool taken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Renames unless `to` is taken (by a file, a folder or a link), so that a name
// someone took after it was chosen is never replaced. False with errno.
bool renameUnlessTaken(const std::string& from, const std::string& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the exclusive rename: the check is the best there is.
    if (taken(to)) return errno = EEXIST, false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string stampedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return path + ".damaged-" + stamp;
}

} // namespace

std::optional<std::string> moveAsideDamaged(const std::string& path) {
    const std::string base = stampedName(path);
    std::string target = base;
    for (int counter = 2; !renameUnlessTaken(path, target); ++counter) {
        if (errno != EEXIST) {
            logLine("store",
                    "could not move " + path + " aside to " + target + ": " + std::strerror(errno));
            return std::nullopt;
        }
        target = base + "-" + std::to_string(counter);
    }
    for (const std::string_view suffix : kSiblingSuffixes) {
        const std::string sibling = path + std::string(suffix);
        if (!taken(sibling)) continue;
        const std::string siblingTarget = target + std::string(suffix);
        // A sibling left in place would be read as part of the fresh store.
        if (!renameUnlessTaken(sibling, siblingTarget))
            logLine("store", "could not move " + sibling + " aside to " + siblingTarget + ": " +
                                 std::strerror(errno));
    }
    return target;
}

} // namespace dressup
