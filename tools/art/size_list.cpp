/*
 * Walks the resource folder, reads the size of each PNG it finds and turns name and size into one
 * text line through pictureSizeLine; writeSortedList then writes the collected lines to the list
 * file.
 */
#include "size_list.h"

#include "build_outputs.h"

#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/video/resources.h"

namespace dressup::art {

namespace fs = std::filesystem;

bool writeSizeList(const std::string& resDir, int& listed, std::string& error) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(resDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
        std::string name = it->path().lexically_relative(resDir).generic_string();
        // The extension test guarantees four characters to drop, so `hat/3.png` becomes `hat/3`.
        name.resize(name.size() - 4);
        // A line break would end the line early; such a file is read on its own.
        if (name.find_first_of("\r\n") != std::string::npos) continue;
        int width = 0, height = 0;
        if (!readPngSize(it->path().string(), width, height)) {
            logLine("art", it->path().string() + ": not a readable PNG; left out of the sizes");
            continue;
        }
        lines.push_back(pictureSizeLine(name, width, height));
    }
    // A walk that stopped early would give a partial list, so nothing is written and `listed`
    // keeps its old value.
    if (ec) return error = resDir + ": " + ec.message(), false;
    listed = int(lines.size());
    return writeSortedList(resDir + "/" + kPictureSizesFile, "name width height", std::move(lines),
                           error);
}

} // namespace dressup::art
