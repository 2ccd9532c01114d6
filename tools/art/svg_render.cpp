/*
 * Builds one SVG document from layer files and draws it with librsvg onto cairo surfaces.
 * composeSvg reads the layers through readText and joins their contents; its text then goes to
 * renderSvg for the full canvas or to renderThumb for a framed view on a card. Both share
 * renderInto, which draws through whatever transform and clip the caller has set on the context.
 * The remaining functions work on finished surfaces: finding the visible part, copying it out and
 * saving it as PNG.
 */
#include "svg_render.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dressup::art {
namespace {

// Card measures are in units of a 128-pixel card; the drawing code multiplies them by size / 128.
constexpr double kCardRadius = 22;
constexpr double kCardBorder = 3;

// Adds the path only; the caller fills, strokes or clips it. The new sub-path stops cairo from
// drawing a line from an earlier point to the first arc, and cairo itself joins the four arcs with
// the straight sides.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The inside of the root element: everything between its start tag and its end tag.
std::optional<std::string> rootContent(const std::string& text) {
    size_t at = 0;
    for (;;) {
        at = text.find("<svg", at);
        if (at == std::string::npos) return std::nullopt;
        // The character after `<svg` must end the tag name, so that a longer name starting with
        // the same letters is passed over.
        const char next = at + 4 < text.size() ? text[at + 4] : '\0';
        if (next == ' ' || next == '>' || next == '\n' || next == '\t' || next == '\r') break;
        at += 4;
    }
    const auto open = text.find('>', at);
    // Searching from the end finds the root's own end tag even when the content holds nested <svg>
    // elements.
    const auto close = text.rfind("</svg>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    return text.substr(open + 1, close - open - 1);
}

} // namespace

std::optional<std::string> readText(const std::string& root, const std::string& relative,
                                    std::set<std::string>& read, std::string& error) {
    const std::string path = (std::filesystem::path(root) / relative).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    // Recorded only once the file has opened, in absolute normal form, so different spellings of
    // one path count once.
    read.insert(std::filesystem::absolute(path).lexically_normal().string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::string> composeSvg(const std::string& root, const Picture& picture,
                                      std::set<std::string>& read, std::string& error) {
    std::ostringstream doc;
    // A view size of zero falls back to the pixel size: width 300 with viewWidth 0 gives a viewBox
    // 300 wide, one unit per pixel.
    doc << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        << picture.width << "\" height=\"" << picture.height << "\" viewBox=\"0 0 "
        << (picture.viewWidth ? picture.viewWidth : picture.width) << ' '
        << (picture.viewHeight ? picture.viewHeight : picture.height) << "\" class=\"";
    for (size_t i = 0; i < picture.classes.size(); ++i)
        doc << (i ? " " : "") << picture.classes[i];
    doc << "\">\n";
    for (const auto& layer : picture.layers) {
        const auto text = readText(root, layer, read, error);
        if (!text) return std::nullopt;
        const auto content = rootContent(*text);
        if (!content) {
            error = layer + ": not an SVG file (no <svg> root)";
            return std::nullopt;
        }
        // Only the content of a layer's root survives; attributes on that root, such as its own
        // viewBox, do not reach the result. Layers must therefore be drawn in the picture's
        // coordinates.
        doc << "<g>" << *content << "</g>\n";
    }
    doc << "</svg>\n";
    return doc.str();
}

namespace {

// Renders into `cr` whose current transform maps canvas units to pixels.
bool renderInto(cairo_t* cr, const std::string& svg, const std::string& css, int width, int height,
                std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        error = std::string("SVG does not parse: ") + (gerror ? gerror->message : "?");
        if (gerror) g_error_free(gerror);
        return false;
    }
    // The stylesheet has to be set before rendering. An empty one is skipped, leaving the SVG with
    // its own styles.
    if (!css.empty() &&
        !rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(css.data()), css.size(),
                                    &gerror)) {
        error = std::string("stylesheet does not parse: ") + (gerror ? gerror->message : "?");
        if (gerror) g_error_free(gerror);
        g_object_unref(handle);
        return false;
    }
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    if (!ok) {
        error = std::string("SVG does not render: ") + (gerror ? gerror->message : "?");
        if (gerror) g_error_free(gerror);
    }
    // Released on success and on a failed render alike; the earlier exits free what they hold
    // themselves.
    g_object_unref(handle);
    return ok;
}

} // namespace

Surface renderSvg(const std::string& svg, const std::string& css, int width, int height,
                  std::string& error) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(surface.get());
    const bool ok = renderInto(cr, svg, css, width, height, error);
    cairo_destroy(cr);
    if (!ok) return nullptr;
    return surface;
}

// The context's state is saved and restored, so the caller's transform, colour and line width are
// unchanged afterwards.
void paintCard(cairo_t* cr, double size) {
    cairo_save(cr);
    const double s = size / 128.0;
    // A soft drop under the card, then the card with its pastel rim.
    roundedRect(cr, 4 * s, 7 * s, size - 8 * s, size - 9 * s, kCardRadius * s);
    cairo_set_source_rgba(cr, 0.55, 0.33, 0.45, 0.22);
    cairo_fill(cr);
    roundedRect(cr, 3 * s, 3 * s, size - 6 * s, size - 9 * s, kCardRadius * s);
    cairo_set_source_rgb(cr, 1.0, 0.98, 0.965);
    // Keeps the path so that the border is stroked along the very edge just filled.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, kCardBorder * s);
    cairo_set_source_rgb(cr, 0.96, 0.78, 0.85);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void clipCardFace(cairo_t* cr, double size) {
    const double s = size / 128.0;
    // The border is centred on the edge at 3 and so covers 1.5 to 4.5; the inset of 5.5 starts the
    // face one unit inside it. The extra 3 taken off the height matches the card's shorter lower
    // side.
    const double inset = 3 + kCardBorder / 2 + 1;
    roundedRect(cr, inset * s, inset * s, size - 2 * inset * s, size - (2 * inset + 3) * s,
                (kCardRadius - 3) * s);
    cairo_clip(cr);
}

Surface renderThumb(const std::string& svg, const std::string& css, int width, int height,
                    const Frame& frame, bool fullBleed, std::string& error) {
    constexpr int kSize = 128;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
    cairo_t* cr = cairo_create(surface.get());
    paintCard(cr, kSize);
    cairo_save(cr);
    clipCardFace(cr, kSize);
    // The face of the card spans y 7..118; pictures sit in it with a margin.
    const double boxX = fullBleed ? 7 : 12, boxY = fullBleed ? 7 : 11;
    // Full bleed gives a box of 114 x 111 from (7, 7); with a margin it is 104 x 99 from (12, 11).
    const double boxW = kSize - 2 * boxX, boxH = (fullBleed ? 111 : 103) - boxY + 7;
    // The larger ratio covers the box and lets the clip cut the excess; the smaller one fits the
    // frame inside. A 200 x 100 frame scales by 1.11 for full bleed, but by 0.52 with a margin.
    const double scale = fullBleed ? std::max(boxW / frame.width, boxH / frame.height)
                                   : std::min(boxW / frame.width, boxH / frame.height);
    cairo_translate(cr, boxX + (boxW - frame.width * scale) / 2,
                    boxY + (boxH - frame.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    // Applied to canvas points first: the frame's corner moves to the origin, is then scaled, and
    // last moved to its centred place in the box.
    cairo_translate(cr, -frame.x, -frame.y);
    const bool ok = renderInto(cr, svg, css, width, height, error);
    cairo_restore(cr);
    cairo_destroy(cr);
    if (!ok) return nullptr;
    return surface;
}

bool writePng(cairo_surface_t* surface, const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written under a temporary name and renamed when complete, so a failed write leaves the
    // previous picture in place. A folder that could not be created shows up as a failed write.
    const std::string tmp = path + ".tmp";
    if (cairo_surface_write_to_png(surface, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = path + ": cannot be written";
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = path + ": " + ec.message();
        return false;
    }
    return true;
}

PixelRect shownPart(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface),
              h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The bounds start inside out, so the first visible pixel sets all four; x1 still at -1 means
    // none was found.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes, so the row is located before the cast to 32-bit pixels, whose
        // top byte is alpha.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return {0, 0, 1, 1};
    // Both bounds are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Surface copyPart(cairo_surface_t* surface, const PixelRect& part) {
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.width, part.height));
    cairo_t* cr = cairo_create(out.get());
    // Replaces pixels instead of blending, so alpha is carried over as it is.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, -part.x, -part.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

} // namespace dressup::art
