#include "platform/store/damaged_file.h"

#include "platform/core/log.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace dressup {
namespace {

constexpr std::array<std::string_view, 3> kSiblingSuffixes = {"-journal", "-wal", "-shm"};

bool taken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string freeName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    for (int counter = 2; taken(name); ++counter)
        name = base + "-" + std::to_string(counter);
    return name;
}

} // namespace

std::optional<std::string> moveAsideDamaged(const std::string& path) {
    const std::string target = freeName(path);
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        logLine("store",
                "could not move " + path + " aside to " + target + ": " + std::strerror(errno));
        return std::nullopt;
    }
    for (const std::string_view suffix : kSiblingSuffixes) {
        const std::string sibling = path + std::string(suffix);
        if (!taken(sibling)) continue;
        const std::string siblingTarget = target + std::string(suffix);
        // A sibling left in place would be read as part of the fresh store.
        if (std::rename(sibling.c_str(), siblingTarget.c_str()) != 0)
            logLine("store", "could not move " + sibling + " aside to " + siblingTarget + ": " +
                                 std::strerror(errno));
    }
    return target;
}

} // namespace dressup
