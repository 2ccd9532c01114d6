/*
 * Reads and writes the lines that place a cut picture on its canvas, and gathers the lines of a
 * folder's lists into one map by picture name. A line is checked as a whole before it counts, and
 * one that fails is logged and passed over while the rest of its list is still read.
 */
#include "platform/scene/picture_index.h"

#include <charconv>
#include <filesystem>
#include <sstream>

#include "platform/core/log.h"
#include "platform/system/regular_file.h"

namespace dressup {

namespace {
// Takes one number off the front of rest. It must end at a space or at the end of the line, so
// "12x" and "1.5" are refused, as is a number too large for an int.
bool nextInt(std::string_view& rest, int& out) {
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    if (ec != std::errc() || (end != rest.data() + rest.size() && *end != ' ')) return false;
    rest.remove_prefix(std::size_t(end - rest.data()));
    return true;
}
} // namespace

bool parsePictureIndexLine(std::string_view line, std::string& name, PicturePlace& place,
                           std::string& why) {
    // An empty why beside a false result is how the caller tells a comment or an empty line from a
    // bad one.
    why.clear();
    // getline leaves the '\r' of a Windows line end in place, which would otherwise spoil the last
    // number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return false;
    const std::size_t space = line.find(' ');
    if (space == 0 || space == std::string_view::npos) return why = "expected a name", false;
    name = std::string(line.substr(0, space));
    std::string_view rest = line.substr(space);
    PicturePlace p;
    for (int* v : {&p.canvasWidth, &p.canvasHeight, &p.x, &p.y, &p.width, &p.height})
        if (!nextInt(rest, *v)) return why = "expected six whole numbers after the name", false;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (!rest.empty()) return why = "more than six numbers", false;
    // With a canvas of 440 by 620, a part at 96, 180 of size 250 by 410 ends at 346 and 590, so it
    // fits.
    if (p.canvasWidth <= 0 || p.canvasHeight <= 0 || p.width <= 0 || p.height <= 0 || p.x < 0 ||
        p.y < 0 || p.x + p.width > p.canvasWidth || p.y + p.height > p.canvasHeight)
        return why = "the part kept must lie within the canvas", false;
    place = p;
    return true;
}

std::string pictureIndexLine(const std::string& name, const PicturePlace& p) {
    return name + ' ' + std::to_string(p.canvasWidth) + ' ' + std::to_string(p.canvasHeight) + ' ' +
           std::to_string(p.x) + ' ' + std::to_string(p.y) + ' ' + std::to_string(p.width) + ' ' +
           std::to_string(p.height);
}

std::unordered_map<std::string, PicturePlace> readPictureIndex(const std::string& resDir) {
    std::unordered_map<std::string, PicturePlace> places;
    // With an error code given, a folder that cannot be opened yields no entries and so an empty
    // map, not an exception.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(resDir + "/" + kPictureIndexFolder, ec)) {
        if (entry.path().extension() != ".txt") continue;
        std::string text, line, name, why;
        if (!readRegularFile(entry.path().string(), kMaxListBytes, text, why)) {
            logLine("resources", entry.path().string() + ": cannot be read (" + why + ")");
            continue;
        }
        std::istringstream in(text);
        for (int number = 1; std::getline(in, line); ++number) {
            PicturePlace place;
            // A name listed twice keeps the place read last; between two files that depends on the
            // folder's order, which is unspecified.
            if (parsePictureIndexLine(line, name, place, why))
                places[name] = place;
            else if (!why.empty())
                logLine("resources", entry.path().string() + ":" + std::to_string(number) + ": " +
                                         why + "; the line is skipped");
        }
    }
    return places;
}

} // namespace dressup
