/*
 * Reads a whole file through one descriptor: the type check, the size check and the reads all use
 * it, so what was checked is what is read even if the path is renamed meanwhile. On failure `out`
 * is empty.
 */
#include "platform/system/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dressup {

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& why) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENOENT ? "missing" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
    } else if (std::size_t(st.st_size) > maxBytes) {
        why = "larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // A file that grows while it is read is read as long as it was.
        out.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            // A signal can interrupt the read before any byte arrives; the same range is then
            // asked for again.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
        }
        // A file that shrank after fstat ends early: sized 100 with 60 read, the zero-filled last
        // 40 bytes are cut off.
        out.resize(got);
        ok = true;
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

} // namespace dressup
