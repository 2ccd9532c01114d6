#pragma once
// Contact sheets: review pictures of the built wardrobe.
//
// One sheet per recipe (every item with its number), the stickers, the
// interface pieces, a sheet of button pictures, and the fitting sheet: head 1
// dressed in item 1 of every outfit category, and every back hair worn behind
// head 1. Sheets are read from the built resources, so they show exactly what
// the game packages; a missing resource is drawn as a red cross, not skipped.
#include <string>

namespace dressup::art {

bool makeContactSheets(const std::string& artRoot, const std::string& resDir,
                       const std::string& outDir, int& written, std::string& error);

} // namespace dressup::art
