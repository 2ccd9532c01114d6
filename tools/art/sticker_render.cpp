/*
 * Turns a numbered list of code points into two PNGs per entry, a sticker and its button.
 * makeStickers checks the whole list before it opens the font, then spreads the entries over
 * worker threads. For each entry the glyph bitmap is copied out of FreeType, scaled and centred,
 * given a rim and shadow, and the finished sticker is drawn again onto a card. Each worker has a
 * face of its own; the one result they share, the first error, is guarded by a mutex.
 */
#include "sticker_render.h"

#include "parallel.h"
#include "svg_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace dressup::art {
namespace {

constexpr int kSize = 160;
constexpr int kRim = 5;
// The glyph gets 160 - 2 * 14 = 132 pixels, which leaves room around it for the rim and for the
// shadow that falls below the rim.
constexpr double kGlyphBox = kSize - 2 * (kRim + 9);

struct Entry {
    int number = 0;
    unsigned codepoint = 0;
    int line = 0;
};

// The glyph's colour bitmap as a cairo surface (both are premultiplied BGRA).
Surface glyphSurface(FT_Face face, unsigned codepoint, std::string& error) {
    // FreeType answers index 0 for a code point the font does not map, so that has to be caught
    // before loading, or the placeholder glyph would be drawn.
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0) {
        error = "the font has no glyph for this code point";
        return nullptr;
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
        error = "the glyph has no colour bitmap";
        return nullptr;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bm.width, bm.rows));
    cairo_surface_flush(s.get());
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    // Rows are copied one by one because FreeType's pitch and cairo's stride may differ in
    // padding.
    for (unsigned y = 0; y < bm.rows; ++y)
        std::memcpy(dst + y * stride, bm.buffer + y * bm.pitch, bm.width * 4);
    cairo_surface_mark_dirty(s.get());
    return s;
}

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
            // The pixel takes the strongest alpha found within the radius, so the silhouette grows
            // outwards. The outer loop stops once 255 is reached, as nothing can exceed it.
            int best = 0;
            for (int dy = -radius; dy <= radius && best < 255; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const double d = std::sqrt(double(dx * dx + dy * dy));
                    if (d > radius + 0.5) continue;
                    const int a = src[sy * stride + sx * 4 + 3];
                    // Soften the rim's outer edge by its distance.
                    const double edge = std::clamp(radius + 0.5 - d, 0.0, 1.0);
                    // With radius 5, art up to 4.5 pixels away counts in full; an opaque pixel
                    // exactly 5 away has edge 0.5 and gives 127.
                    best = std::max(best, int(a * edge));
                }
            unsigned char* p = dst + y * stride + x * 4;
            // In premultiplied ARGB, white at alpha `a` has all four bytes equal to `a`.
            p[0] = p[1] = p[2] = p[3] = static_cast<unsigned char>(best);
        }
    cairo_surface_mark_dirty(rim.get());
    return rim;
}

Surface stickerOf(cairo_surface_t* glyph) {
    const int gw = cairo_image_surface_get_width(glyph);
    const int gh = cairo_image_surface_get_height(glyph);
    // The smaller ratio keeps the whole glyph inside the box: 136 x 128 gives min(0.970, 1.031) =
    // 0.970, so the width decides.
    const double scale = std::min(kGlyphBox / gw, kGlyphBox / gh);
    Surface art(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
    {
        cairo_t* cr = cairo_create(art.get());
        // The offset is in sticker pixels because it is set before the scale. The glyph sits 2
        // pixels above centre to balance the shadow, which reaches 3 pixels below the rim.
        cairo_translate(cr, (kSize - gw * scale) / 2, (kSize - gh * scale) / 2 - 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, glyph, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    const Surface rim = rimOf(art.get(), kRim);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
    cairo_t* cr = cairo_create(out.get());
    cairo_set_source_rgba(cr, 0.45, 0.25, 0.38, 0.22);
    // The rim's alpha serves as a stencil for the tint, moved down 3 pixels. The order matters:
    // shadow, then rim, then art, each covering the one before.
    cairo_mask_surface(cr, rim.get(), 0, 3);
    cairo_set_source_surface(cr, rim.get(), 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, art.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

Surface buttonOf(cairo_surface_t* sticker) {
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128));
    cairo_t* cr = cairo_create(out.get());
    paintCard(cr, 128);
    // 104 / 160 = 0.65, so the sticker spans x 12 to 116 on the 128 card, an equal margin left and
    // right.
    const double scale = 104.0 / kSize;
    cairo_translate(cr, 12, 9);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, sticker, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

} // namespace

// Fails on the first bad list line, before any picture is written. A failure while drawing does
// not stop the other stickers, so their files may already be replaced when this returns false.
// `made` is set only on success.
bool makeStickers(const std::string& artRoot, const std::string& listPath,
                  const std::string& fontPath, const std::string& resDir,
                  std::set<std::string>& sources, int& made, std::string& error) {
    const auto text = readText(artRoot, listPath, sources, error);
    if (!text) return false;
    std::vector<Entry> entries;
    std::istringstream in(*text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        Entry e;
        std::string hex;
        // Blank and comment-only lines end here, and so does any line that does not start with a
        // number.
        if (!(words >> e.number)) continue;
        try {
            // A missing code point is thrown into the same handler as stoul's own exceptions, so
            // both give one message.
            if (!(words >> hex)) throw 0;
            e.codepoint = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        } catch (...) {
            error = listPath + ":" + std::to_string(lineNo) + ": expected `NUMBER CODEPOINT`";
            return false;
        }
        e.line = lineNo;
        // Since entries are stored in order, the next number must be the count so far plus one;
        // this catches gaps, repeats and swaps alike.
        if (e.number != static_cast<int>(entries.size()) + 1) {
            error =
                listPath + ":" + std::to_string(lineNo) + ": stickers must be numbered 1, 2, 3...";
            return false;
        }
        for (const auto& other : entries)
            if (other.codepoint == e.codepoint) {
                error = listPath + ":" + std::to_string(lineNo) + ": the same emoji as sticker " +
                        std::to_string(other.number);
                return false;
            }
        entries.push_back(e);
    }
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    // The font is recorded as an input beside the list file, under its absolute path.
    sources.insert(std::filesystem::absolute(fontPath).lexically_normal().string());
    std::mutex failLock;
    std::string firstError;
    // One face per worker: FreeType faces are not shared between threads.
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<FT_Face> faces(workers, nullptr);
    for (auto& face : faces) {
        if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0 ||
            !(face->face_flags & FT_FACE_FLAG_COLOR) || face->num_fixed_sizes < 1 ||
            FT_Select_Size(face, face->num_fixed_sizes - 1) != 0) {
            error = fontPath + ": not a colour bitmap emoji font";
            for (auto f : faces)
                if (f) FT_Done_Face(f);
            FT_Done_FreeType(library);
            return false;
        }
    }
    // Rounded up so that no entry is left over: 10 entries on 8 workers give 17 / 8 = 2 each,
    // workers 0 to 4 take them all, and the rest get an empty range.
    const int perWorker = (static_cast<int>(entries.size()) + workers - 1) / workers;
    // The index `w` picks both the face and the slice of entries, so no two tasks touch the same
    // face.
    parallelFor(static_cast<int>(workers), workers, [&](int w) {
        for (int i = w * perWorker; i < std::min<int>((w + 1) * perWorker, entries.size()); ++i) {
            const auto& e = entries[i];
            std::string why;
            auto glyph = glyphSurface(faces[w], e.codepoint, why);
            const std::string name = "sticker/" + std::to_string(e.number);
            if (glyph) {
                const auto sticker = stickerOf(glyph.get());
                const auto button = buttonOf(sticker.get());
                if (writePng(sticker.get(), resDir + "/" + name + ".png", why) &&
                    writePng(button.get(), resDir + "/thumb/" + name + ".png", why))
                    continue;
            }
            // Reached only when a step failed. The error kept is the first to get the lock, which
            // need not be the lowest line number.
            std::lock_guard lock(failLock);
            if (firstError.empty())
                firstError = listPath + ":" + std::to_string(e.line) + ": " + why;
        }
    });
    // Faces belong to the library, so they are released before it.
    for (auto f : faces)
        FT_Done_Face(f);
    FT_Done_FreeType(library);
    if (!firstError.empty()) {
        error = firstError;
        return false;
    }
    made = static_cast<int>(entries.size());
    return true;
}

} // namespace dressup::art
