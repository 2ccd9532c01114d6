#pragma once
// Reading a file the game needs, whatever the path turns out to name.
//
// Rules:
// - The file is opened without blocking, so a FIFO, a device or a socket
//   never holds the game up, and only a regular file is read.
// - A file larger than the caller's bound is not read at all.
// - Whatever stops the read comes back as one short reason ("missing", "not a
//   regular file", "larger than N bytes", or the system's own words), for the
//   caller to report as it reports a missing file.
#include <cstddef>
#include <string>

namespace dressup {

// Far above any list of the game's own (a line per picture or item), short of a
// file whose reading takes the start.
inline constexpr std::size_t kMaxListBytes = 16u << 20;

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& why);

} // namespace dressup
