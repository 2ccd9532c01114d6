#pragma once
// Writing a file where someone else may already have put a file or a link.
//
// Rules:
// - A new file is created exclusively and never through a link: a name that is
//   taken (a file, a folder, a link, even one pointing nowhere) is passed over
//   for the next one, stem.ext, stem-2.ext, stem-3.ext, ... with no cap. A
//   link is never written through nor touched.
// - A file kept under one name is replaced whole: the bytes go to a fresh
//   NAME.part beside it, are flushed to the disk, and the part is renamed over
//   the old file, so a run killed midway leaves the old file whole and a link
//   standing at the name is replaced rather than followed.
// - Whatever fails, nothing half-written is left: a file created for the write
//   is removed again.
#include <optional>
#include <string>
#include <string_view>

namespace dressup {

inline constexpr std::string_view kPartSuffix = ".part";

// The path of the new file in `folder`, or nullopt with why.
std::optional<std::string> writeNewFile(const std::string& folder, const std::string& stem,
                                        const std::string& extension, std::string_view bytes,
                                        std::string& why);

// Replaces the file at `path` with `bytes`; false with why.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& why);

// Removes a NAME.part that an earlier run left beside `path` (it ended between
// writing the part and renaming it). A folder or anything else is left alone.
void removeStalePart(const std::string& path);

} // namespace dressup
