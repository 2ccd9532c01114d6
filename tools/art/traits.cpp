/*
 * Lists, for each picture, the options it picked on the recipe's trait axes together with the
 * colour each one has. The colour is not parsed from the CSS: swatchColour renders a small square
 * with the same stylesheets and reads a pixel, so the cascade is resolved by the renderer.
 * writeTraits gathers the lines and hands them to writeSortedList.
 */
#include "traits.h"

#include "build_outputs.h"
#include "svg_render.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>

namespace dressup::art {
namespace {

// The fill of `.axis` under the class `axis-option`, read back from a swatch.
std::optional<std::string> swatchColour(const std::string& axis, const std::string& option,
                                        const std::string& css, std::string& error) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" "
                            "class=\"" +
                            axis + "-" + option + "\"><rect class=\"" + axis +
                            "\" width=\"8\" height=\"8\" style=\"stroke:none\"/></svg>";
    const auto image = renderSvg(svg, css, 8, 8, error);
    if (!image) return std::nullopt;
    cairo_surface_flush(image.get());
    // Four rows down and 16 bytes, or four pixels, across: pixel (4, 4), well away from the edges.
    const auto px = *reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(image.get()) +
        4 * cairo_image_surface_get_stride(image.get()) + 16);
    // Channels are premultiplied, so they equal the real colour only at full alpha. No fill or a
    // translucent one is an error.
    if ((px >> 24) != 255) {
        error = "the stylesheets give `." + axis + "` no solid colour for `" + option + "`";
        return std::nullopt;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", unsigned(px >> 16) & 255u,
                  unsigned(px >> 8) & 255u, unsigned(px) & 255u);
    return std::string(hex);
}

} // namespace

bool writeTraits(const Recipe& recipe, const std::vector<Picture>& pictures, const std::string& css,
                 const std::string& resDir, const std::string& group, std::string& error) {
    const std::string path = resDir + "/traits/" + group + ".txt";
    // A group without traits must not keep a list from an earlier run; a file that is already
    // absent is no failure.
    if (recipe.traits.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return true;
    }
    std::map<std::pair<std::string, std::string>, std::string> colours;
    std::vector<std::string> lines;
    for (const auto& p : pictures)
        for (const auto& [axis, option] : p.picked) {
            if (std::find(recipe.traits.begin(), recipe.traits.end(), axis) == recipe.traits.end())
                continue;
            // Many pictures can share an option, so each axis and option pair is rendered once and
            // then looked up.
            auto it = colours.find({axis, option});
            if (it == colours.end()) {
                const auto colour = swatchColour(axis, option, css, error);
                if (!colour) return false;
                it = colours.emplace(std::make_pair(axis, option), *colour).first;
            }
            lines.push_back(p.name + " " + axis + " " + option + " " + it->second);
        }
    return writeSortedList(path, "name axis option colour", std::move(lines), error);
}

} // namespace dressup::art
