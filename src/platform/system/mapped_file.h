#pragma once
// A file mapped read-only into memory: read where it lies in the page cache
// instead of copied into a buffer. Empty when the file cannot be opened or
// mapped, is empty or is no regular file (opened without blocking, so a FIFO
// never holds the game); unmapped when it goes.
#include <cstddef>
#include <string>
#include <string_view>

namespace dressup {

class MappedFile {
  public:
    MappedFile() = default;
    // whole: all its pages are mapped at once (a file read from end to end),
    // rather than as they are first touched.
    explicit MappedFile(const std::string& path, bool whole = false);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool empty() const { return size_ == 0; }
    const void* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

  private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace dressup
