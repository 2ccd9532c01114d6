#pragma once
// Bookkeeping of one tool run: the stamp that tells the build a group is
// done and the depfile that lists every source the group read, so the build
// re-runs the group exactly when one of them changes.
#include <set>
#include <string>
#include <vector>

namespace dressup::art {

// Writes `stamp` (empty file) and, if `depfile` is not empty, the depfile
// naming `stamp` as depending on `sources`.
bool writeStampAndDepfile(const std::string& stamp, const std::string& depfile,
                          const std::set<std::string>& sources, std::string& error);

// Writes a list the game reads (`# header`, then the lines in order), through a
// temporary name, so a reader sees the old list or the new one.
bool writeSortedList(const std::string& path, const std::string& header,
                     std::vector<std::string> lines, std::string& error);

} // namespace dressup::art
