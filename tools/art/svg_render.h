#pragma once
// Turning composed SVG pictures into pixels.
//
// A picture is composed from layer files: the content of each file's root
// <svg> element is stacked in order inside one new root of the picture's size,
// carrying the picture's classes, and the group's stylesheets are handed to
// librsvg as the user stylesheet. Layer files are plain SVG (no editor-private
// namespaces); ids must be unique across the layers of one picture because
// later layers may `use` shapes of earlier ones. Every function reports
// failures through `error` and returns nothing rather than a partial image.
#include "recipe.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace dressup::art {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Reads a text file below `root`; remembers it in `read` (for the depfile).
std::optional<std::string> readText(const std::string& root, const std::string& relative,
                                    std::set<std::string>& read, std::string& error);

// The single SVG document of `picture`, its layers read below `root`.
std::optional<std::string> composeSvg(const std::string& root, const Picture& picture,
                                      std::set<std::string>& read, std::string& error);

// Renders `svg` (canvas width x height) with `css` onto a transparent surface of
// the same size.
Surface renderSvg(const std::string& svg, const std::string& css, int width, int height,
                  std::string& error);

// A button picture: the rounded card, and `frame` of the SVG canvas fitted
// into it (aspect kept, centred). `fullBleed` fills the card's face edge to
// edge (used for scenes) instead of leaving a padded margin.
Surface renderThumb(const std::string& svg, const std::string& css, int width, int height,
                    const Frame& frame, bool fullBleed, std::string& error);

// Paints the rounded button card onto `cr` covering size x size.
void paintCard(cairo_t* cr, double size);
// Clips `cr` to the face of the card painted by paintCard.
void clipCardFace(cairo_t* cr, double size);

// Writes `surface` as PNG, creating parent folders.
bool writePng(cairo_surface_t* surface, const std::string& path, std::string& error);

// The smallest rectangle of an ARGB32 surface holding every pixel that is not
// fully clear (1 x 1 at the corner for a clear picture), and a copy of it.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
PixelRect shownPart(cairo_surface_t* surface);
Surface copyPart(cairo_surface_t* surface, const PixelRect& part);

} // namespace dressup::art
