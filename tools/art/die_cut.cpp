/*
 * Grows a picture's alpha into a white silhouette, then stacks shadow, silhouette and picture on a
 * new surface of the same size, so a rim or shadow reaching past the canvas edge is lost. A button
 * is a finished sticker scaled onto a card, so the rim has to be on the sticker already to show
 * there. Nothing is kept between calls, and the pictures passed in keep their pixels.
 */
#include "die_cut.h"

#include <algorithm>
#include <cmath>

namespace dressup::art {
namespace {

// A white copy of `art`'s silhouette grown by `radius` pixels.
Surface rimOf(cairo_surface_t* art, int radius) {
    const int w = cairo_image_surface_get_width(art), h = cairo_image_surface_get_height(art);
    const int stride = cairo_image_surface_get_stride(art);
    cairo_surface_flush(art);
    const unsigned char* src = cairo_image_surface_get_data(art);
    Surface rim(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_surface_flush(rim.get());
    unsigned char* dst = cairo_image_surface_get_data(rim.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 0;
            // Takes the strongest alpha within reach; 255 cannot be beaten, so no further rows are
            // searched.
            for (int dy = -radius; dy <= radius && best < 255; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const double d = std::sqrt(double(dx * dx + dy * dy));
                    if (d > radius + 0.5) continue;
                    // With radius 3, an opaque pixel 2 away gives 255, one 3 away gives 127 (edge
                    // 0.5).
                    const int a = src[sy * stride + sx * 4 + 3];
                    // Soften the rim's outer edge by its distance.
                    const double edge = std::clamp(radius + 0.5 - d, 0.0, 1.0);
                    best = std::max(best, int(a * edge));
                }
            unsigned char* p = dst + y * stride + x * 4;
            // ARGB32 is premultiplied, so white at this alpha has the same value in all four
            // bytes.
            p[0] = p[1] = p[2] = p[3] = static_cast<unsigned char>(best);
        }
    cairo_surface_mark_dirty(rim.get());
    return rim;
}

} // namespace

Surface dieCut(cairo_surface_t* art, int radius) {
    const Surface rim = rimOf(art, radius);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(art),
                                           cairo_image_surface_get_height(art)));
    cairo_t* cr = cairo_create(out.get());
    cairo_set_source_rgba(cr, 0.45, 0.25, 0.38, 0.22);
    // The shadow is painted first and 3 pixels down, so the rim covers all but its lower edge.
    cairo_mask_surface(cr, rim.get(), 0, 3);
    cairo_set_source_surface(cr, rim.get(), 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, art, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

Surface stickerButton(cairo_surface_t* sticker) {
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128));
    cairo_t* cr = cairo_create(out.get());
    paintCard(cr, 128);
    // Only the width sets the scale: 104 leaves 12 on either side, and a square sticker ends at
    // 113, 15 above the bottom.
    const double scale = 104.0 / cairo_image_surface_get_width(sticker);
    cairo_translate(cr, 12, 9);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, sticker, 0, 0);
    // The filter belongs to the source pattern, so it must follow the call that sets the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

} // namespace dressup::art
