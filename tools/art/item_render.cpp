/*
 * Renders one item into the files the game loads: its picture, and where the recipe or documents
 * ask for them a skin mask, a front layer and a button. Each SVG is drawn at full canvas size and
 * measured before it is cut, so the rectangles share one coordinate system and can be joined into
 * the button's frame. Cut pictures add a line to the caller's index, which is how their place on
 * the canvas is found again. The first failure ends the work with false, leaving files and index
 * lines already made in place.
 */
#include "item_render.h"

#include "die_cut.h"
#include "svg_render.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "platform/scene/picture_index.h"

namespace dressup::art {

// The order is plain, without skin, with white skin; the last two differ only in the skin's fill,
// so comparing their alpha finds the skin.
GroupStyle groupStyle(const std::string& css) {
    // Appended last, so they win over the stylesheets' own skin rules.
    return {css, css + "\n.skin { fill: none; }\n", css + "\n.skin { fill: #ffffff; }\n"};
}

namespace {

constexpr int kThumbMargin = 8; // canvas units around what an item draws on its button

// The smallest rectangle holding both. A 1 x 1 one at the origin stands for a picture that shows
// nothing and is passed over, or it would stretch the result to the corner. {10, 20, 30, 40} and
// {25, 5, 10, 10} give {10, 5, 30, 55}.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const bool aClear = a.width == 1 && a.height == 1 && a.x == 0 && a.y == 0;
    const bool bClear = b.width == 1 && b.height == 1 && b.x == 0 && b.y == 0;
    if (aClear) return b;
    if (bClear) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width),
              y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool isClear(const PixelRect& r) {
    return r.width == 1 && r.height == 1 && r.x == 0 && r.y == 0;
}

// Writes `image` as `name`, cut to what shows when the recipe asks or when it
// shows nothing at all.
bool writeCut(Surface image, const std::string& name, bool cut, const std::string& resDir,
              std::vector<std::string>& index, std::string& why) {
    const int w = cairo_image_surface_get_width(image.get());
    const int h = cairo_image_surface_get_height(image.get());
    const PixelRect part = shownPart(image.get());
    // A clear picture shrinks to one pixel even when `cut` is false. A part as large as the canvas
    // needs no index line, since readers take a picture without one as whole.
    if ((cut || isClear(part)) && (part.width != w || part.height != h)) {
        image = copyPart(image.get(), part);
        index.push_back(pictureIndexLine(name, {w, h, part.x, part.y, part.width, part.height}));
    }
    return writePng(image.get(), resDir + "/" + name + ".png", why);
}

// The skin that shows: where the white-skinned picture is more opaque than the
// one without skin. Drawn under the picture, white tinted by a tone gives the
// picture as if its skin were that tone.
Surface skinMask(cairo_surface_t* without, cairo_surface_t* white) {
    // One stride serves all three surfaces, so both inputs must have the same size and be ARGB32.
    cairo_surface_flush(without);
    cairo_surface_flush(white);
    const int w = cairo_image_surface_get_width(without),
              h = cairo_image_surface_get_height(without);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    const int stride = cairo_image_surface_get_stride(without);
    const unsigned char* t = cairo_image_surface_get_data(without);
    const unsigned char* s = cairo_image_surface_get_data(white);
    unsigned char* o = cairo_image_surface_get_data(out.get());
    for (int y = 0; y < h; ++y) {
        const auto* tr = reinterpret_cast<const std::uint32_t*>(t + std::ptrdiff_t(y) * stride);
        const auto* sr = reinterpret_cast<const std::uint32_t*>(s + std::ptrdiff_t(y) * stride);
        auto* orow = reinterpret_cast<std::uint32_t*>(o + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const int ta = int(tr[x] >> 24), sa = int(sr[x] >> 24);
            std::uint32_t m = 0;
            // Solves "mask under picture gives the white picture's alpha" for the mask: alphas 55
            // and 155 give 100 * 255 / 200 = 127. An opaque picture hides whatever is under it, so
            // it gets 0, which also avoids dividing by zero.
            if (ta < 255 && sa > ta) m = std::uint32_t(std::min(255, (sa - ta) * 255 / (255 - ta)));
            orow[x] = (m << 24) | (m << 16) | (m << 8) | m;
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

} // namespace

bool renderItem(const Recipe& recipe, const Picture& p, const ItemDocs& docs,
                const GroupStyle& style, const std::string& resDir, std::vector<std::string>& index,
                std::string& why) {
    const std::string number = std::to_string(p.number);
    // With a skin mask the skin is left out here, because the mask supplies it in the chosen tone.
    auto image = renderSvg(docs.picture, recipe.skinMask ? style.cssNoSkin : style.css, p.width,
                           p.height, why);
    if (!image) return false;
    PixelRect drawn = shownPart(image.get());
    if (recipe.skinMask) {
        const auto white = renderSvg(docs.picture, style.cssWhiteSkin, p.width, p.height, why);
        if (!white) return false;
        auto mask = skinMask(image.get(), white.get());
        // The picture was drawn without skin, so bare arms or legs count towards the button's
        // frame only through the mask.
        drawn = unite(drawn, shownPart(mask.get()));
        if (!writeCut(std::move(mask), "skin/" + number, true, resDir, index, why)) return false;
    }
    bool wearsFront = false;
    if (!docs.front.empty()) {
        auto front = renderSvg(docs.front, style.css, p.width, p.height, why);
        if (!front) return false;
        const PixelRect part = shownPart(front.get());
        drawn = unite(drawn, part);
        wearsFront = !isClear(part);
        // A front layer that shows nothing is not written. `part` was measured earlier, as the
        // move gives the surface away.
        if (wearsFront &&
            !writeCut(std::move(front), "bodyfront/" + number, true, resDir, index, why))
            return false;
    }
    // The item may have worn something over the hair in an earlier build (its
    // number had another template): the game would still show that picture.
    std::error_code gone;
    // A file that was never there is no failure, so `gone` is not looked at.
    if (!wearsFront) std::filesystem::remove(resDir + "/bodyfront/" + number + ".png", gone);
    // The button is made from the sticker at full size, so this has to come before the picture is
    // moved into writeCut.
    if (recipe.dieCut) {
        image = dieCut(image.get(), recipe.dieCut);
        const auto button = stickerButton(image.get());
        if (!writePng(button.get(), resDir + "/thumb/" + p.name + ".png", why)) return false;
    }
    if (!writeCut(std::move(image), p.name, recipe.cutClearBorders, resDir, index, why))
        return false;
    // A die-cut item already has its button, and an empty document means none is wanted. Past this
    // point `recipe.thumb` must hold a frame, even if the fitted one replaces it.
    if (docs.thumb.empty() || recipe.dieCut) return true;
    Frame frame = *recipe.thumb;
    if (recipe.thumbFits) {
        if (!recipe.thumbLayers.empty()) {
            // The button's document can draw more than the item itself, so it is rendered once
            // whole to measure it.
            const auto whole = renderSvg(docs.thumb, style.css, p.width, p.height, why);
            if (!whole) return false;
            drawn = unite(drawn, shownPart(whole.get()));
        }
        // The margin goes on both sides: {100, 50, 200, 300} becomes {92, 42, 216, 316}. Something
        // drawn at the canvas edge gives a frame starting at -8.
        frame = {double(drawn.x - kThumbMargin), double(drawn.y - kThumbMargin),
                 double(drawn.width + 2 * kThumbMargin), double(drawn.height + 2 * kThumbMargin)};
    }
    // True only for a fixed frame that is exactly the whole canvas; a fitted one never counts,
    // even at that size.
    const bool scenes = frame.x == 0 && frame.y == 0 && frame.width == recipe.width &&
                        frame.height == recipe.height && !recipe.thumbFits;
    const auto thumb = renderThumb(docs.thumb, style.css, p.width, p.height, frame, scenes, why);
    return thumb && writePng(thumb.get(), resDir + "/thumb/" + p.name + ".png", why);
}

} // namespace dressup::art
