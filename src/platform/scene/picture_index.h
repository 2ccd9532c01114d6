#pragma once
// Where a packaged picture lies on its canvas.
//
// Character layers share one canvas each and are mostly clear: the build keeps
// only the part of each that shows (and of any picture that shows nothing, a
// single clear pixel), and lists, for each group of pictures it
// draws, every cut picture's canvas size and the place of the part kept, in
// res/index/<group>.txt:
//
//   # name canvas-width canvas-height x y width height
//   body/12 440 620 96 180 250 410
//
// Rules:
// - A picture that is not listed is its whole canvas (its file's size).
// - The list is written with the pictures, by the same build step; a file
//   changed by hand without the build keeps a stale place.
// - A line that does not read is skipped with a log line naming the file and
//   the line; the picture is then taken as its whole canvas.
#include <string>
#include <string_view>
#include <unordered_map>

namespace dressup {

struct PicturePlace {
    int canvasWidth = 0, canvasHeight = 0;
    int x = 0, y = 0, width = 0, height = 0; // the part kept, within the canvas

    friend bool operator==(const PicturePlace&, const PicturePlace&) = default;
};

// One line of an index: false for a comment, an empty line or a bad one (why
// is set for a bad one).
bool parsePictureIndexLine(std::string_view line, std::string& name, PicturePlace& place,
                           std::string& why);
std::string pictureIndexLine(const std::string& name, const PicturePlace& place);

inline constexpr const char* kPictureIndexFolder = "index"; // in res/

// Every index under resDir/index/, by picture name.
std::unordered_map<std::string, PicturePlace> readPictureIndex(const std::string& resDir);

} // namespace dressup
