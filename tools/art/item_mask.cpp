/*
 * Rebuilds an item's full canvas from its cut pictures and shrinks it to a yes-or-no mask. The
 * picture and its front layer are merged into one coverage map, while skin goes into a second map,
 * because it is taken away rather than added. Each mask cell then sums the coverage of one block,
 * passing over skin pixels, and is set when the sum reaches the threshold.
 */
#include "item_mask.h"

#include "svg_render.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dressup::art {
namespace {

// A block of the canvas is drawn on when at least half its coverage is.
constexpr int kHalfCovered = 128 * kMaskScale * kMaskScale;

// Stays empty until a first layer is read, which fixes the canvas size for those after it.
struct Coverage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha; // the most opaque layer at each canvas pixel
};

// Adds the alpha of picture `name` to `c`; false when it cannot be read.
bool addLayer(const std::string& resDir,
              const std::unordered_map<std::string, PicturePlace>& places, const std::string& name,
              Coverage& c) {
    Surface s(cairo_image_surface_create_from_png((resDir + "/" + name + ".png").c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(s.get());
    const int w = cairo_image_surface_get_width(s.get());
    const int h = cairo_image_surface_get_height(s.get());
    // A picture without an index entry was not cut, so it fills its own canvas from the corner.
    PicturePlace at{w, h, 0, 0, w, h};
    if (const auto it = places.find(name); it != places.end()) at = it->second;
    if (c.alpha.empty()) {
        c.width = at.canvasWidth;
        c.height = at.canvasHeight;
        c.alpha.assign(std::size_t(c.width) * c.height, 0);
    }
    const int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = at.x + x, cy = at.y + y;
            // Pixels placed outside the canvas are dropped, so a later layer with a larger canvas
            // cannot write past `alpha`.
            if (cx < 0 || cy < 0 || cx >= c.width || cy >= c.height) continue;
            const auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            auto& a = c.alpha[std::size_t(cy) * c.width + cx];
            // The maximum, not the sum: two layers at 100 stay at 100.
            a = std::max<std::uint8_t>(a, std::uint8_t(px >> 24));
        }
    return true;
}

} // namespace

Mask itemMask(const std::string& resDir,
              const std::unordered_map<std::string, PicturePlace>& places, const Recipe& recipe,
              const Picture& item, std::size_t* seeThrough) {
    Coverage drawn, skin;
    if (!addLayer(resDir, places, item.name, drawn)) return {};
    // The result is ignored here and for the skin, as an item may have neither picture.
    if (!recipe.frontLayers.empty())
        addLayer(resDir, places, "bodyfront/" + std::to_string(item.number), drawn);
    if (recipe.skinMask) addLayer(resDir, places, "skin/" + std::to_string(item.number), skin);
    // Counted before skin is taken out, so opaque skin in the picture is not see-through. It is
    // left untouched when the picture cannot be read.
    if (seeThrough)
        *seeThrough = std::size_t(
            std::count_if(drawn.alpha.begin(), drawn.alpha.end(), [](auto a) { return a < 255; }));
    // Also false when no skin was read (width 0), which keeps the loop from indexing an empty
    // `skin.alpha`.
    const bool skinFits = skin.width == drawn.width && skin.height == drawn.height;
    Mask m;
    // Rounds down, so a canvas 130 wide gives 32 cells and its last 2 columns are not looked at;
    // every block read lies inside the canvas.
    m.width = drawn.width / kMaskScale;
    m.height = drawn.height / kMaskScale;
    m.set.assign(std::size_t(m.width) * m.height, 0);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            int sum = 0;
            for (int dy = 0; dy < kMaskScale; ++dy)
                for (int dx = 0; dx < kMaskScale; ++dx) {
                    const std::size_t i =
                        std::size_t(y * kMaskScale + dy) * drawn.width + x * kMaskScale + dx;
                    if (!skinFits || skin.alpha[i] < 128) sum += drawn.alpha[i];
                }
            // The threshold is 2048 for 16 pixels: nine opaque ones (2295) set the cell, eight
            // (2040) do not.
            m.set[std::size_t(y) * m.width + x] = sum >= kHalfCovered;
        }
    return m;
}

} // namespace dressup::art
