#include "distance_report.h"

#include "distance.h"
#include "item_mask.h"
#include "recipe.h"
#include "svg_render.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace dressup::art {
namespace {

Rgba toRgba(cairo_surface_t* s) {
    Rgba out;
    cairo_surface_flush(s);
    out.width = cairo_image_surface_get_width(s);
    out.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            const unsigned a = px >> 24;
            std::uint8_t* o = &out.pixels[(std::size_t(y) * out.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const unsigned v = (px >> (16 - 8 * c)) & 255u;
                o[c] = std::uint8_t(a ? std::min(255u, (v * 255 + a / 2) / a) : 0);
            }
            o[3] = std::uint8_t(a);
        }
    return out;
}

// A PNG as straight RGBA; empty when it cannot be read.
Rgba readRgba(const std::string& path) {
    Surface s(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return {};
    return toRgba(s.get());
}

Rgba emptyCard() {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128));
    cairo_t* cr = cairo_create(s.get());
    paintCard(cr, 128);
    cairo_destroy(cr);
    return toRgba(s.get());
}

// The share of its canvas a mask covers.
double coverage(const Mask& m) {
    std::size_t set = 0;
    for (const auto v : m.set)
        set += v;
    return m.set.empty() ? 0 : double(set) / double(m.set.size());
}

// A category whose items fill nearly all their canvas (the scenes) has no
// outlines to tell its items apart by: its pictures are a whole screen each,
// and any place one leaves clear would show through. Outfits, hair and
// stickers leave most of theirs clear.
bool reportScenes(const std::vector<std::string>& names,
                  const std::vector<std::size_t>& seeThrough) {
    bool whole = true;
    std::printf("  scenes, no silhouettes");
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!seeThrough[i]) continue;
        whole = false;
        std::printf("; %s shows through at %zu pixels", names[i].c_str(), seeThrough[i]);
    }
    std::printf("\n");
    return whole;
}

// Prints the silhouettes of a category; false when a large one has too few or
// a scene shows through.
bool reportSilhouettes(const std::vector<std::string>& names, const std::vector<Mask>& masks,
                       const std::vector<std::size_t>& seeThrough) {
    double covered = 0;
    for (const auto& m : masks)
        covered += coverage(m) / double(masks.size());
    constexpr double kScenes = 0.9;
    if (covered > kScenes) return reportScenes(names, seeThrough);
    const auto groups = silhouettes(masks);
    const bool tooFew = tooFewSilhouettes(masks.size(), groups.size());
    std::printf("  %zu silhouette%s%s:", groups.size(), groups.size() == 1 ? "" : "s",
                tooFew ? " (too few)" : "");
    constexpr std::size_t kListed = 12; // a category of many outlines lists the first ones
    for (std::size_t i = 0; i < groups.size() && i < kListed; ++i)
        std::printf(" %s x%zu", names[groups[i].front()].c_str(), groups[i].size());
    if (groups.size() > kListed) std::printf(" ...");
    std::printf("\n");
    return !tooFew;
}

// Prints the closest pairs and the silhouettes of one category; `passes` tells
// whether both hold. False when its pictures cannot be read.
bool reportCategory(const Recipe& recipe, const std::string& resDir,
                    const std::unordered_map<std::string, PicturePlace>& places, const Rgba& card,
                    int pairs, bool& passes, std::string& error) {
    std::vector<std::string> names;
    std::vector<Rgba> buttons;
    std::vector<Mask> masks;
    std::vector<std::size_t> seeThrough;
    for (const auto& p : picturesOf(recipe)) {
        names.push_back(p.name);
        buttons.push_back(readRgba(resDir + "/thumb/" + p.name + ".png"));
        masks.push_back(itemMask(resDir, places, recipe, p, &seeThrough.emplace_back()));
        if (buttons.back().pixels.empty() || masks.back().set.empty()) {
            error = p.name + ": its picture or button cannot be read in " + resDir;
            return false;
        }
    }
    const auto closest = closestPairs(names, buttons, card, std::size_t(std::max(pairs, 1)));
    passes = true;
    std::printf("%-12s", recipe.title.c_str());
    for (const auto& p : closest) {
        const bool tooClose = p.distance < kMinimumDistance;
        passes = passes && !tooClose;
        std::printf("  %s~%s %.1f%s", p.a.c_str(), p.b.c_str(), p.distance,
                    tooClose ? " (too close)" : "");
    }
    std::printf("\n");
    passes = reportSilhouettes(names, masks, seeThrough) && passes;
    return true;
}

} // namespace

bool reportDistances(const std::string& artRoot, const std::string& resDir, int pairs,
                     std::string& error) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(artRoot + "/recipes"))
        if (e.path().extension() == ".recipe") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::string failing;
    const Rgba card = emptyCard();
    const auto places = readPictureIndex(resDir);
    for (const auto& f : files) {
        const auto recipe = readRecipe(f.string(), error);
        if (!recipe) return false;
        if (!recipe->thumb || recipe->count < 2) continue;
        bool passes = true;
        if (!reportCategory(*recipe, resDir, places, card, pairs, passes, error)) return false;
        if (!passes) failing += " " + recipe->title;
    }
    std::printf("pairs closer than %.0f / 255 are taken for one item, and a category of %zu "
                "items or more needs %zu silhouettes; %s%s\n",
                kMinimumDistance, kSilhouetteCategory, kMinimumSilhouettes,
                failing.empty() ? "all pass" : "failing:", failing.c_str());
    return failing.empty();
}

} // namespace dressup::art
