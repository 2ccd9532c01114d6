/*
 * Draws the world through SDL, keeping textures of pictures and texts between frames. For each
 * component in drawing order, draw asks for a picture by asset and pixel size. A missing interface
 * picture is queued for the decoding threads, and a later draw turns the finished surface into a
 * texture; world sprites are decoded on the spot. mutex_ guards jobs_, done_ and busy_, while the
 * texture caches and pending_ belong to the drawing thread.
 */
#include "platform/renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <thread>
#include <cmath>
#include <unordered_set>

#include "platform/components.h"
#include "platform/draw_order.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace dressup {

// Returns an empty path when nothing is found. Fontconfig answers with the nearest match, so the
// file may belong to another family than the one asked for.
std::string findFont(const std::string& pattern) {
    std::string path;
    if (!FcInit()) return path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return path;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        // The string belongs to the match, so it is copied before the match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

Renderer::Renderer(SDL_Renderer* sdl, std::size_t cacheBytes, int decoders)
    : sdl_(sdl), budget_(cacheBytes) {
    // With no decoders, workers_ stays empty and picture decodes in place.
    for (int i = 0; i < decoders; ++i)
        workers_.emplace_back([this](std::stop_token stop) { decodeLoop(stop); });
    if (!TTF_WasInit() && TTF_Init() != 0) logLine("render", std::string("TTF_Init: ") + TTF_GetError());
    fontPath_ = findFont("NanumGothic");
    boldFontPath_ = findFont("NanumGothic:bold");
    if (fontPath_.empty()) logLine("render", "no Hangul font found (install fonts-nanum)");
    if (boldFontPath_.empty()) boldFontPath_ = fontPath_;
}

Renderer::~Renderer() {
    for (auto& w : workers_) w.request_stop();
    {
        // Taking the mutex closes the gap between a worker's check of the stop flag and its going
        // to sleep, where the wake-up would be missed.
        std::lock_guard lock(mutex_);
        wake_.notify_all();
    }
    // Joins the threads. From here on done_ needs no lock, and surfaces that were never collected
    // can be freed.
    workers_.clear();
    for (auto& [key, d] : done_)
        if (d.surface) SDL_FreeSurface(d.surface);
    for (auto& [k, p] : pictures_) SDL_DestroyTexture(p.texture);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

namespace {
// Alpha formats other than ARGB8888 are reported as not opaque without a look at their pixels;
// that answer only costs blending.
bool fullyOpaque(SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

// The smallest rectangle holding every pixel that is not fully clear.
SDL_Rect visibleBounds(SDL_Surface* s) {
    // The bounds start inside out, so the first visible pixel sets all four. Visible columns 3 to
    // 7 give x 3 and width 5.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    // A fully clear picture still gets one pixel, because a texture cannot have an empty size.
    if (x1 < 0) return SDL_Rect{0, 0, 1, 1};
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
} // namespace

namespace {
// Decodes a PNG at the size it is drawn, with its clear borders cut. Touches no
// renderer, so it runs on the decoding threads too.
Renderer::Decoded decodePicture(const std::string& path, int w, int h) {
    // A null surface in the result means that decoding failed.
    Renderer::Decoded d;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        logLine("render", "cannot decode " + path + ": " + IMG_GetError());
        return d;
    }
    // The alpha tests read the top byte of each 32-bit pixel, which holds only for this format.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return d;
    SDL_Surface* sized = argb;
    if (argb->w != w || argb->h != h) {
        sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (sized) {
            // Without this the blit fallback would blend into the empty surface instead of copying
            // colour and alpha as they are.
            SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
            if (SDL_SoftStretchLinear(argb, nullptr, sized, nullptr) != 0)
                SDL_BlitScaled(argb, nullptr, sized, nullptr);
        }
        SDL_FreeSurface(argb);
        if (!sized) return d;
    }
    d.opaque = fullyOpaque(sized);
    // Clear borders cost blending time on every frame: keep only what shows.
    d.crop = d.opaque ? SDL_Rect{0, 0, w, h} : visibleBounds(sized);
    d.surface = sized;
    // For a 200x100 picture with 120x80 visible, the copy takes 38400 bytes instead of 80000. The
    // crop remembers where the part belongs.
    if (d.crop.w != w || d.crop.h != h) {
        if (SDL_Surface* kept =
                SDL_CreateRGBSurfaceWithFormat(0, d.crop.w, d.crop.h, 32, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetSurfaceBlendMode(sized, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(sized, &d.crop, kept, nullptr);
            SDL_FreeSurface(sized);
            d.surface = kept;
        } else {
            // The uncut surface is kept, so the crop must cover all of it again.
            d.crop = SDL_Rect{0, 0, w, h};
        }
    }
    return d;
}
} // namespace

// The asset's number fills the upper 32 bits, then 16 bits each for width and height: asset 3 at
// 200x100 gives 0x300C80064. Sizes must fit 16 bits, and an asset is known by its address, so it
// must not move.
std::uint64_t Renderer::pictureKey(const SpriteAsset& asset, int w, int h) {
    auto [idIt, inserted] = ids_.try_emplace(&asset, std::uint32_t(ids_.size() + 1));
    return (std::uint64_t(idIt->second) << 32) | (std::uint64_t(std::uint16_t(w)) << 16) |
           std::uint16_t(h);
}

// Takes over the surface and frees it on success and failure alike. The key must not be cached
// yet, or its bytes and its lru_ entry would be counted twice. The result is good until a later
// install evicts it.
const Renderer::Picture* Renderer::install(std::uint64_t key, Decoded d) {
    if (!d.surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl_, d.surface);
    SDL_FreeSurface(d.surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Goes to the front before trim runs, so the new picture is not the one evicted.
    lru_.push_front(key);
    Picture p{tex, d.crop, std::size_t(d.crop.w) * d.crop.h * 4, lru_.begin()};
    cacheBytes_ += p.bytes;
    auto [it, inserted] = pictures_.emplace(key, p);
    trim();
    return &it->second;
}

const Renderer::Picture* Renderer::picture(const SpriteAsset& asset, int w, int h, bool wait) {
    const std::uint64_t key = pictureKey(asset, w, h);
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        // Moves the entry to the front without invalidating the iterator stored in the picture.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second;
    }
    if (wait || workers_.empty()) {
        // The key is already with the workers, so their queue is finished rather than decoding it
        // twice. If the picture is still absent afterwards, it is decoded here.
        if (pending_.count(key)) finishPending();
        if (auto it = pictures_.find(key); it != pictures_.end()) return &it->second;
        return install(key, decodePicture(asset.path, w, h));
    }
    // The insert succeeds once per key, so frames that ask again while it decodes add no second
    // job.
    if (pending_.insert(key).second) {
        std::lock_guard lock(mutex_);
        jobs_.push_back({key, asset.path, w, h});
        wake_.notify_one();
    }
    return nullptr;
}

void Renderer::collectDecoded() {
    std::vector<std::pair<std::uint64_t, Decoded>> done;
    {
        // The lock covers only the swap; textures are made outside it, so workers are not held up.
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    for (auto& [key, d] : done) {
        pending_.erase(key);
        if (!pictures_.count(key)) install(key, d);
        else if (d.surface) SDL_FreeSurface(d.surface);
    }
}

void Renderer::finishPending() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since a job being decoded has left jobs_ and not yet reached
    // done_; busy_ counts those.
    finished_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    // collectDecoded locks the same mutex, so holding it here would deadlock.
    lock.unlock();
    collectDecoded();
}

void Renderer::decodeLoop(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop.stop_requested() || !jobs_.empty(); });
            // A stop wins over waiting jobs, which are then left undone.
            if (stop.stop_requested()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Raised under the same lock that takes the job, so finishPending cannot see an empty
            // queue and no busy worker in between.
            ++busy_;
        }
        Decoded d = decodePicture(job.path, job.w, job.h);
        std::lock_guard lock(mutex_);
        // The result is stored before busy_ drops, both under one lock, so a woken finishPending
        // finds it.
        done_.emplace_back(job.key, d);
        --busy_;
        finished_.notify_all();
    }
}

// Puts the cropped part where it sat in the full picture; w and h are the decoded size. With
// 100x50 drawn at (10, 10) as 200x100, a crop of 60x30 at (20, 10) lands at (50, 30) as 120x60.
void Renderer::blit(const Picture& p, const SDL_FRect& dst, int w, int h) {
    const float sx = dst.w / float(w), sy = dst.h / float(h);
    const SDL_FRect part{dst.x + p.crop.x * sx, dst.y + p.crop.y * sy, p.crop.w * sx, p.crop.h * sy};
    SDL_RenderCopyF(sdl_, p.texture, nullptr, &part);
}

void Renderer::trim() {
    // Keep the most recent picture even when it alone is over the budget.
    while (cacheBytes_ > budget_ && lru_.size() > 1) {
        // The back of lru_ is the picture unused for longest. Map and list hold the same keys, so
        // the lookup succeeds.
        const std::uint64_t key = lru_.back();
        lru_.pop_back();
        auto it = pictures_.find(key);
        cacheBytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        pictures_.erase(it);
    }
}

TTF_Font* Renderer::font(int size, bool bold) {
    size = std::clamp(size, 6, 200);
    // The lowest bit tells bold from regular: size 12 gives 24 and 25.
    const int key = size * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldFontPath_ : fontPath_;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
    if (!f && !path.empty()) logLine("render", "cannot open font " + path);
    // A failed open is stored as null too, so it is logged once per size and weight.
    fonts_[key] = f;
    return f;
}

void Renderer::drawText(const Text& text, const Rect& rect, std::uint64_t key) {
    if (text.text.empty() || rect.w <= 0) return;
    const auto to8 = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    // Packed as red, green, blue, alpha from the top byte down, so one comparison detects a colour
    // change.
    const std::uint32_t color = to8(text.color.r) << 24 | to8(text.color.g) << 16 |
                                to8(text.color.b) << 8 | to8(text.color.a);
    CachedText& c = texts_[key];
    // Stamped before the early returns below, so the sweep in draw sees the text as in use.
    c.frame = frame_;
    // The texture is rendered again only when something that shapes it changes. Width is compared
    // in whole pixels, so moving the rectangle costs nothing.
    if (!c.texture || c.text != text.text || c.size != text.fontSize || c.color != color ||
        c.width != int(rect.w) || c.align != text.align || c.bold != text.bold) {
        if (c.texture) SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
        c.text = text.text;
        c.size = text.fontSize;
        c.color = color;
        c.width = int(rect.w);
        c.align = text.align;
        c.bold = text.bold;
        TTF_Font* f = font(text.fontSize, text.bold);
        if (!f) return;
        TTF_SetFontWrappedAlign(f, text.align == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                                   : text.align == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
        // Glyphs are rendered at full alpha; the text's own alpha is applied to the finished
        // texture.
        const SDL_Color fg{Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8), 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.text.c_str(), fg, Uint32(rect.w));
        if (!s) return;
        c.texture = SDL_CreateTextureFromSurface(sdl_, s);
        c.w = s->w;
        c.h = s->h;
        SDL_FreeSurface(s);
        if (c.texture) SDL_SetTextureAlphaMod(c.texture, Uint8(color & 0xff));
    }
    if (!c.texture) return;
    float x = rect.x + (rect.w - c.w) / 2;
    if (text.align == "left") x = rect.x;
    else if (text.align == "right") x = rect.x + rect.w - c.w;
    // Centred vertically, so text taller than its rectangle sticks out equally at both ends: 60
    // high in 40 starts 10 above.
    const SDL_FRect dst{x, rect.y + (rect.h - c.h) / 2, float(c.w), float(c.h)};
    SDL_RenderCopyF(sdl_, c.texture, nullptr, &dst);
}

void Renderer::draw(const World& world, const std::vector<ObjectRef>& leaveOut, bool complete) {
    ++frame_;
    // Waits for jobs queued by earlier draws; otherwise only what is already decoded is taken in.
    if (complete) finishPending();
    else collectDecoded();
    SDL_SetRenderDrawColor(sdl_, 250, 240, 245, 255);
    SDL_RenderClear(sdl_);
    std::unordered_set<std::uint64_t> skipped;
    for (ObjectRef r : leaveOut) skipped.insert((std::uint64_t(r.index) << 32) | r.generation);
    const auto isSkipped = [&](ObjectRef r) {
        // Climbs through the parents, so leaving out an object leaves out everything beneath it.
        for (const Object* o = world.get(r); o; o = world.get(o->parent()))
            if (skipped.count((std::uint64_t(o->ref().index) << 32) | o->ref().generation))
                return true;
        return false;
    };
    // Images with the same asset and size share a texture, so colour and alpha must be set again
    // before each blit.
    const auto tint = [](SDL_Texture* t, const Color& c, float shade) {
        const auto to8 = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        SDL_SetTextureColorMod(t, to8(c.r * shade), to8(c.g * shade), to8(c.b * shade));
        SDL_SetTextureAlphaMod(t, to8(c.a));
    };
    for (ObjectRef r : drawOrder(world)) {
        if (!skipped.empty() && isSkipped(r)) continue;
        const Object* o = world.get(r);
        for (const Component* c : o->components()) {
            if (!c->enabled()) continue;
            if (const auto* img = dynamic_cast<const Image*>(c); img && o->ui) {
                const Rect rect = world.screenRect(r);
                const auto* button = o->get<Button>();
                const float shade = button && button->pressed ? 0.82f : 1.0f;
                // An image without a sprite is a plain filled rectangle.
                if (img->sprite.empty()) {
                    if (img->color.a <= 0) continue;
                    const auto to8 = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255); };
                    SDL_SetRenderDrawBlendMode(sdl_, img->color.a >= 1 ? SDL_BLENDMODE_NONE
                                                                       : SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(sdl_, to8(img->color.r * shade), to8(img->color.g * shade),
                                           to8(img->color.b * shade), to8(img->color.a));
                    const SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
                    SDL_RenderFillRectF(sdl_, &dst);
                    continue;
                }
                SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
                if (img->preserveAspect && img->sprite.width() > 0) {
                    // The smaller ratio fits both sides: a 200x100 sprite in a 100x100 rectangle
                    // is scaled by 0.5 to 100x50 and moved down by 25.
                    const float s = std::min(rect.w / img->sprite.width(), rect.h / img->sprite.height());
                    dst.w = img->sprite.width() * s;
                    dst.h = img->sprite.height() * s;
                    dst.x = rect.x + (rect.w - dst.w) / 2;
                    dst.y = rect.y + (rect.h - dst.h) / 2;
                }
                const int w = std::max(1, int(std::lround(dst.w))), h = std::max(1, int(std::lround(dst.h)));
                // While a new picture decodes, the image keeps showing its last one.
                const auto self = img->self<Component>();
                // The generation keeps a new image in a reused slot from showing its predecessor's
                // picture.
                const std::uint64_t imageKey = (std::uint64_t(self.index) << 32) | self.generation;
                const Picture* p = picture(*img->sprite.asset(), w, h, false);
                if (p) {
                    // The key is stored rather than the pointer, because the picture may be
                    // evicted before it is needed again.
                    shown_[imageKey] = {pictureKey(*img->sprite.asset(), w, h), dst, w, h};
                } else if (auto it = shown_.find(imageKey); it != shown_.end()) {
                    if (auto old = pictures_.find(it->second.key); old != pictures_.end()) {
                        tint(old->second.texture, img->color, shade);
                        // The old picture keeps its old place and size until the new one is ready.
                        blit(old->second, it->second.dst, it->second.w, it->second.h);
                    }
                }
                if (p) {
                    tint(p->texture, img->color, shade);
                    blit(*p, dst, w, h);
                }
            } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c); sr && !o->ui) {
                if (sr->sprite.empty() || sr->color.a <= 0) continue;
                const Vec2 centre = world.worldToScreen(world.worldPosition(r));
                const float w = sr->sprite.width() * sr->scale, h = sr->sprite.height() * sr->scale;
                // The sprite's centre, not its corner, sits at the object's position.
                const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
                const int pw = std::max(1, int(std::lround(w))), ph = std::max(1, int(std::lround(h)));
                // Waits for the decode, so a world sprite shows in the first frame that needs it.
                if (const Picture* p = picture(*sr->sprite.asset(), pw, ph, true)) {
                    tint(p->texture, sr->color, 1.0f);
                    blit(*p, dst, pw, ph);
                }
            } else if (const auto* text = dynamic_cast<const Text*>(c); text && o->ui) {
                const auto self = text->self<Component>();
                drawText(*text, world.screenRect(r),
                         (std::uint64_t(self.index) << 32) | self.generation);
            }
        }
    }
    // Texts and remembered pictures not drawn for a while belong to hidden or
    // destroyed widgets.
    if (frame_ % 600 == 0) {
        // These entries carry no frame stamp, so they are dropped together once they are many; a
        // visible image enters itself again at its next draw.
        if (shown_.size() > 4096) shown_.clear();
        std::erase_if(texts_, [&](auto& kv) {
            // The sweep runs every 600 frames, so a text last drawn in frame 601 is 599 old at
            // 1200 and stays until 1800.
            if (frame_ - kv.second.frame < 600) return false;
            if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
            return true;
        });
    }
}

} // namespace dressup
