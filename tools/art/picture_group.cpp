#include "picture_group.h"

#include "build_outputs.h"
#include "parallel.h"
#include "recipe.h"
#include "svg_render.h"

#include <filesystem>
#include <mutex>

#include "platform/scene/picture_index.h"

namespace dressup::art {

namespace {
// The group's picture index; a group that cuts nothing has none (an old one would place its
// pictures wrongly).
bool writeIndex(const std::string& resDir, const std::string& group, std::vector<std::string> lines,
                std::string& error) {
    std::erase(lines, std::string());
    const std::string path = resDir + "/index/" + group + ".txt";
    std::error_code ec;
    if (lines.empty()) {
        std::filesystem::remove(path, ec);
        return true;
    }
    return writeSortedList(path, "name canvas-width canvas-height x y width height",
                           std::move(lines), error);
}
} // namespace

bool makePictureGroup(const std::string& artRoot, const std::string& recipePath,
                      const std::string& resDir, unsigned threads, std::set<std::string>& sources,
                      GroupResult& result, std::string& error) {
    const auto recipe = readRecipe(recipePath, error);
    if (!recipe) return false;
    sources.insert(std::filesystem::absolute(recipePath).lexically_normal().string());
    std::string css;
    for (const auto& style : recipe->styles) {
        const auto text = readText(artRoot, style, sources, error);
        if (!text) return false;
        css += *text + "\n";
    }
    const auto pictures = picturesOf(*recipe);
    // Compose up front (reads files once, records sources) and render in parallel.
    std::vector<std::string> docs, thumbDocs;
    for (const auto& p : pictures) {
        const auto doc = composeSvg(artRoot, p, sources, error);
        if (!doc) return false;
        docs.push_back(*doc);
        if (recipe->thumb) {
            Picture withOverlay = p;
            for (const auto& extra : recipe->thumbLayers)
                withOverlay.layers.push_back(extra);
            const auto thumbDoc = composeSvg(artRoot, withOverlay, sources, error);
            if (!thumbDoc) return false;
            thumbDocs.push_back(*thumbDoc);
        }
    }
    std::mutex failLock;
    std::string firstError;
    std::vector<std::string> indexLines(pictures.size());
    const bool scenes = recipe->thumb && recipe->thumb->x == 0 && recipe->thumb->y == 0 &&
                        recipe->thumb->width == recipe->width &&
                        recipe->thumb->height == recipe->height;
    parallelFor(static_cast<int>(pictures.size()), threads, [&](int i) {
        const auto& p = pictures[i];
        std::string why;
        auto fail = [&] {
            std::lock_guard lock(failLock);
            if (firstError.empty()) firstError = p.name + ": " + why;
        };
        auto image = renderSvg(docs[i], css, p.width, p.height, why);
        if (!image) return fail();
        // A picture that shows nothing (the clear "no item") is always cut.
        const PixelRect part = shownPart(image.get());
        const bool clear = part.width == 1 && part.height == 1;
        if (recipe->cutClearBorders || clear) {
            if (part.width != p.width || part.height != p.height) {
                image = copyPart(image.get(), part);
                indexLines[i] = pictureIndexLine(
                    p.name, {p.width, p.height, part.x, part.y, part.width, part.height});
            }
        }
        if (!writePng(image.get(), resDir + "/" + p.name + ".png", why)) return fail();
        if (recipe->thumb) {
            const auto thumb =
                renderThumb(thumbDocs[i], css, p.width, p.height, *recipe->thumb, scenes, why);
            if (!thumb || !writePng(thumb.get(), resDir + "/thumb/" + p.name + ".png", why))
                return fail();
        }
    });
    if (!firstError.empty()) {
        error = recipe->title + ": " + firstError;
        return false;
    }
    if (!writeIndex(resDir, std::filesystem::path(recipePath).stem().string(), indexLines, error))
        return false;
    result.pictures = static_cast<int>(pictures.size());
    result.thumbs = recipe->thumb ? result.pictures : 0;
    return true;
}

} // namespace dressup::art
