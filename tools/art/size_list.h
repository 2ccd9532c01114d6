#pragma once
// The list of every packaged picture's size, res/sizes.txt, so that the game
// learns a picture's size without opening its file (resources.h).
//
// Rules:
// - It lists every PNG under the resource folder by its name (the path below
//   res/ without ".png"), with the size its header gives, in name order.
// - It is made after every picture and again whenever one is drawn again, and
//   written through a temporary name, so a reader sees an old list or the new.
// - A file whose header does not read is left out with a log line: the game
//   then reads the header itself, and reports the picture if it cannot.
#include <string>

namespace dressup::art {

bool writeSizeList(const std::string& resDir, int& listed, std::string& error);

} // namespace dressup::art
