/*
 * Maps a whole regular file and passes the mapping on by move, so one object at a time owns it and
 * unmaps it; any failure leaves the object empty.
 */
#include "platform/system/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace dressup {

MappedFile::MappedFile(const std::string& path, bool whole) {
    // Opened without blocking: a FIFO or a device never holds the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    // mmap refuses a length of 0, so an empty file stops here.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* data = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ,
                            MAP_PRIVATE | (whole ? MAP_POPULATE : 0), fd, 0);
        if (data != MAP_FAILED) {
            // The mapping outlives the descriptor closed below.
            data_ = data;
            size_ = std::size_t(st.st_size);
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(data_, size_);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    // Moving onto itself would unmap the pages and keep their dangling address.
    if (this != &other) {
        if (data_) ::munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

} // namespace dressup
