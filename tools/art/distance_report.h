#pragma once
// The report of how far apart the items of each category look: for every
// recipe with buttons, its closest pairs and their distance (distance.h), and
// its silhouettes (silhouette.h).
#include <string>

namespace dressup::art {

// Prints `pairs` closest pairs per category and its silhouettes; false when a
// pair is closer than the minimum, a large category has too few silhouettes,
// or the pictures cannot be read (with `error` set).
bool reportDistances(const std::string& artRoot, const std::string& resDir, int pairs,
                     std::string& error);

} // namespace dressup::art
