#pragma once
// Keeping an unusable preference file out of the game's way.
//
// Rules:
// - Nothing is deleted or overwritten: the file is renamed to
//   "<path>.damaged-YYYYMMDD-HHMMSS" (local time), with "-2", "-3", ... added
//   when that name is taken.
// - SQLite's "-journal", "-wal" and "-shm" files beside it go with it, so the
//   kept copy is whole and a fresh store does not pick them up.
// - Whatever the path names is moved: a file, a folder or anything else.
#include <optional>
#include <string>

namespace dressup {

// The name the file now has, or nothing (and a log line) when it could not be moved.
std::optional<std::string> moveAsideDamaged(const std::string& path);

} // namespace dressup
