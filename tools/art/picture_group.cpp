/*
 * Makes one recipe's pictures, traits and index in a fixed order. makePictureGroup reads the
 * recipe and stylesheets, composes each item's SVG text one after another through composeItem, and
 * only then hands the texts to parallel workers, so `sources` is never touched by two threads. The
 * workers share the index lines and the first error behind one mutex. Traits and index are written
 * only once every picture has rendered.
 */
#include "picture_group.h"

#include "build_outputs.h"
#include "item_render.h"
#include "parallel.h"
#include "recipe.h"
#include "svg_render.h"
#include "traits.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/scene/picture_index.h"

namespace dressup::art {

namespace {
// The group's picture index; a group that cuts nothing has none (an old one would place its
// pictures wrongly).
bool writeIndex(const std::string& resDir, const std::string& group, std::vector<std::string> lines,
                std::string& error) {
    // Blank lines go first, so a group that left nothing but those counts as cutting nothing.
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

// The item's documents: its picture, the part in front of the head when its
// front layers are all there, and its button (picture, front and button-only layers).
bool composeItem(const std::string& artRoot, const Recipe& recipe, const Picture& p,
                 std::set<std::string>& sources, ItemDocs& d, std::string& error) {
    const auto doc = composeSvg(artRoot, p, sources, error);
    if (!doc) return false;
    d.picture = *doc;
    // One missing file drops the whole front: with two front layers and only one on disk, d.front
    // stays empty.
    bool hasFront = !p.frontLayers.empty();
    for (const auto& layer : p.frontLayers)
        hasFront = hasFront && std::filesystem::exists(std::filesystem::path(artRoot) / layer);
    // The copy keeps the size, view and classes, so the front matches the picture in place and
    // colours.
    Picture front = p;
    front.layers = p.frontLayers;
    if (hasFront) {
        const auto frontDoc = composeSvg(artRoot, front, sources, error);
        if (!frontDoc) return false;
        d.front = *frontDoc;
    }
    if (!recipe.thumb) return true;
    // The button stacks picture, front and button-only layers: layers A B with front A C give A B
    // C.
    Picture withOverlay = p;
    // Shapes the front borrows (doll.svg, the prints) are in the picture already.
    for (const auto& layer : hasFront ? p.frontLayers : std::vector<std::string>{})
        if (std::find(p.layers.begin(), p.layers.end(), layer) == p.layers.end())
            withOverlay.layers.push_back(layer);
    for (const auto& extra : recipe.thumbLayers)
        withOverlay.layers.push_back(extra);
    const auto thumbDoc = composeSvg(artRoot, withOverlay, sources, error);
    if (!thumbDoc) return false;
    d.thumb = *thumbDoc;
    return true;
}
} // namespace

bool makePictureGroup(const std::string& artRoot, const std::string& recipePath,
                      const std::string& resDir, unsigned threads, std::set<std::string>& sources,
                      GroupResult& result, std::string& error) {
    const auto recipe = readRecipe(recipePath, error);
    if (!recipe) return false;
    sources.insert(std::filesystem::absolute(recipePath).lexically_normal().string());
    std::string css;
    // Order matters, since a later CSS rule wins over an equally specific earlier one.
    for (const auto& style : recipe->styles) {
        const auto text = readText(artRoot, style, sources, error);
        if (!text) return false;
        css += *text + "\n";
    }
    const auto pictures = picturesOf(*recipe);
    // Compose up front (reads files once, records sources) and render in parallel.
    std::vector<ItemDocs> docs;
    // docs[i] must belong to pictures[i], as the workers below use one index for both.
    for (const auto& p : pictures) {
        ItemDocs d;
        if (!composeItem(artRoot, *recipe, p, sources, d, error)) return false;
        docs.push_back(std::move(d));
    }
    const GroupStyle style = groupStyle(css);
    std::mutex lock;
    std::string firstError;
    std::vector<std::string> indexLines;
    parallelFor(static_cast<int>(pictures.size()), threads, [&](int i) {
        std::string why;
        std::vector<std::string> lines;
        const bool ok = renderItem(*recipe, pictures[i], docs[i], style, resDir, lines, why);
        // Taken after rendering, so workers only wait for each other to store results.
        std::lock_guard hold(lock);
        // This is the first failure to finish, not the lowest item, so the name reported can vary
        // between runs.
        if (!ok && firstError.empty()) firstError = pictures[i].name + ": " + why;
        indexLines.insert(indexLines.end(), lines.begin(), lines.end());
    });
    if (!firstError.empty()) {
        error = recipe->title + ": " + firstError;
        return false;
    }
    const std::string group = std::filesystem::path(recipePath).stem().string();
    if (!writeTraits(*recipe, pictures, css, resDir, group, error)) return false;
    if (!writeIndex(resDir, group, indexLines, error)) return false;
    // Reached only on success; a failed group leaves `result` as the caller passed it.
    result.pictures = static_cast<int>(pictures.size());
    result.thumbs = recipe->thumb ? result.pictures : 0;
    return true;
}

} // namespace dressup::art
