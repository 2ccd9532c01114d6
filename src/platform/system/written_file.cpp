/*
 * Writes files in two ways that share writeAll and one set of creating flags. writeNewFile tries
 * numbered names until one can be created, while replaceFile fills a part file and renames it over
 * the target. writeAll owns the descriptor it is given and closes it on success and failure alike,
 * so its callers only have to unlink the name.
 */
#include "platform/system/written_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dressup {
namespace {

// O_EXCL makes a taken name fail with EEXIST, which writeNewFile relies on to move to the next
// one.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Writes everything to a file opened for it, to the disk, and closes it.
bool writeAll(int fd, std::string_view bytes, std::string& why) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing could be written";
            ::close(fd);
            return false;
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next one starts at
        // 4096.
        done += std::size_t(n);
    }
    // The bytes must be on the disk before replaceFile renames, or a power cut could leave the
    // final name on an incomplete file.
    if (::fsync(fd) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) return why = std::strerror(errno), false;
    return true;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

std::optional<std::string> writeNewFile(const std::string& folder, const std::string& stem,
                                        const std::string& extension, std::string_view bytes,
                                        std::string& why) {
    for (unsigned long n = 1;; ++n) {
        const std::string path =
            joined(folder, n == 1 ? stem + extension : stem + "-" + std::to_string(n) + extension);
        const int fd = ::open(path.c_str(), kCreateFlags, 0644);
        if (fd < 0 && errno == EEXIST) continue; // taken: a file, a folder or a link
        if (fd < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (writeAll(fd, bytes, why)) return path;
        ::unlink(path.c_str());
        return std::nullopt;
    }
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string& why) {
    const std::string part = path + std::string(kPartSuffix);
    // A part left by a killed run, or a link put there, goes; never followed.
    ::unlink(part.c_str());
    const int fd = ::open(part.c_str(), kCreateFlags, 0644);
    if (fd < 0) return why = "cannot create " + part + ": " + std::strerror(errno), false;
    if (!writeAll(fd, bytes, why)) {
        ::unlink(part.c_str());
        why = "cannot write " + part + ": " + why;
        return false;
    }
    // The part lies in the target's own folder, so the rename stays within one directory and swaps
    // the name in one step.
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        why = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

void removeStalePart(const std::string& path) {
    const std::string part = path + std::string(kPartSuffix);
    struct stat st {};
    // lstat looks at the link itself, so a link is removed and its target is left alone.
    if (::lstat(part.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        ::unlink(part.c_str());
}

} // namespace dressup
