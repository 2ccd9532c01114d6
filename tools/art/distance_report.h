#pragma once
// The report of how far apart the items of each category look: for every
// recipe with buttons, its closest pairs and their distance (distance.h).
#include <string>

namespace dressup::art {

// Prints `pairs` closest pairs per category; false when a pair is closer than
// the minimum (or the pictures cannot be read, with `error` set).
bool reportDistances(const std::string& artRoot, const std::string& resDir, int pairs,
                     std::string& error);

} // namespace dressup::art
