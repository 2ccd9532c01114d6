#include "platform/video/renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_set>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/video/draw_order.h"
#include "platform/video/fonts.h"
#include "platform/video/png_file.h"
#include "platform/video/resources.h"

namespace dressup {

Renderer::Renderer(SDL_Renderer* sdl, std::size_t cacheBytes, int decoders)
    : sdl_(sdl), budget_(cacheBytes) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    for (int i = 0; i < decoders; ++i)
        workers_.emplace_back([this](std::stop_token stop) { decodeLoop(stop); });
    fontPath_ = findFont(kGameFont);
    boldFontPath_ = findFont(kGameBoldFont);
    if (fontPath_.empty()) logLine("render", "no Hangul font found (install fonts-nanum)");
    if (boldFontPath_.empty()) boldFontPath_ = fontPath_;
}

Renderer::~Renderer() {
    for (auto& w : workers_)
        w.request_stop();
    {
        std::lock_guard lock(mutex_);
        wake_.notify_all();
    }
    workers_.clear();
    for (auto& [key, d] : done_)
        if (d.surface) SDL_FreeSurface(d.surface);
    for (auto& [k, p] : pictures_)
        SDL_DestroyTexture(p.texture);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    for (auto& [k, t] : fills_)
        if (t) SDL_DestroyTexture(t);
    forgetUnderlays(0);
    for (SDL_Texture* t : spareUnderlays_)
        SDL_DestroyTexture(t);
    for (SDL_Texture* t : retired_)
        SDL_DestroyTexture(t);
}

SDL_Texture* Renderer::makeTexture(SDL_Surface* surface) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl_, surface);
    if (t) textureIds_[t] = nextTextureId_++;
    return t;
}

void Renderer::retire(SDL_Texture* texture) {
    if (!texture) return;
    textureIds_.erase(texture);
    retired_.push_back(texture);
}

namespace {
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
    if (x1 < 0) return SDL_Rect{0, 0, 1, 1};
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
} // namespace

namespace {
// Decodes a picture at the size its canvas is drawn (w x h), with its clear
// borders cut; a file that holds only a part of its canvas is placed where that
// part lies. Touches no renderer, so it runs on the decoding threads too.
Renderer::Decoded decodePicture(const SpriteAsset& asset, int w, int h) {
    Renderer::Decoded d;
    std::string why;
    SDL_Surface* argb = readPng(asset.path, why);
    if (!argb) {
        logLine("render", "cannot decode " + asset.path + ": " + why);
        return d;
    }
    // Where the file's pixels go on the drawn canvas.
    SDL_Rect part{0, 0, w, h};
    if (asset.partWidth > 0 && asset.width > 0 && asset.height > 0) {
        const double sx = double(w) / asset.width, sy = double(h) / asset.height;
        part = {int(std::lround(asset.partX * sx)), int(std::lround(asset.partY * sy)),
                std::max(1, int(std::lround(asset.partWidth * sx))),
                std::max(1, int(std::lround(asset.partHeight * sy)))};
    }
    SDL_Surface* sized = argb;
    if (argb->w != part.w || argb->h != part.h) {
        sized = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (sized) {
            SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
            if (SDL_SoftStretchLinear(argb, nullptr, sized, nullptr) != 0)
                SDL_BlitScaled(argb, nullptr, sized, nullptr);
        }
        SDL_FreeSurface(argb);
        if (!sized) return d;
    }
    // Only a picture of the whole canvas can cover it.
    const bool whole = part.w == w && part.h == h;
    d.opaque = whole && fullyOpaque(sized);
    // Clear borders cost blending time on every frame: keep only what shows.
    const SDL_Rect shows = d.opaque ? SDL_Rect{0, 0, part.w, part.h} : visibleBounds(sized);
    d.crop = SDL_Rect{part.x + shows.x, part.y + shows.y, shows.w, shows.h};
    d.surface = sized;
    if (shows.w != part.w || shows.h != part.h) {
        if (SDL_Surface* kept =
                SDL_CreateRGBSurfaceWithFormat(0, shows.w, shows.h, 32, SDL_PIXELFORMAT_ARGB8888)) {
            SDL_SetSurfaceBlendMode(sized, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(sized, &shows, kept, nullptr);
            SDL_FreeSurface(sized);
            d.surface = kept;
        } else {
            d.crop = part;
        }
    }
    return d;
}
} // namespace

std::uint64_t Renderer::pictureKey(const SpriteAsset& asset, int w, int h) {
    auto [idIt, inserted] = ids_.try_emplace(&asset, std::uint32_t(ids_.size() + 1));
    return (std::uint64_t(idIt->second) << 32) | (std::uint64_t(std::uint16_t(w)) << 16) |
           std::uint16_t(h);
}

const Renderer::Picture* Renderer::install(std::uint64_t key, Decoded d) {
    if (!d.surface) return nullptr;
    SDL_Texture* tex = makeTexture(d.surface);
    SDL_FreeSurface(d.surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    lru_.push_front(key);
    Picture p{tex, d.crop, std::size_t(d.crop.w) * d.crop.h * 4, d.opaque, lru_.begin()};
    cacheBytes_ += p.bytes;
    auto [it, inserted] = pictures_.emplace(key, p);
    trim();
    return &it->second;
}

const Renderer::Picture* Renderer::picture(const SpriteAsset& asset, int w, int h, bool wait) {
    const std::uint64_t key = pictureKey(asset, w, h);
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second;
    }
    if (wait || workers_.empty()) {
        if (pending_.count(key)) waitFor(key, asset, w, h);
        if (auto it = pictures_.find(key); it != pictures_.end()) return &it->second;
        return install(key, decodePicture(asset, w, h));
    }
    if (pending_.insert(key).second) {
        std::lock_guard lock(mutex_);
        jobs_.push_back({key, asset, w, h});
        wake_.notify_one();
    }
    return nullptr;
}

void Renderer::prefetch(const SpriteAsset& asset, int w, int h) {
    const std::uint64_t key = pictureKey(asset, w, h);
    if (workers_.empty() || pictures_.count(key) || !pending_.insert(key).second) return;
    std::lock_guard lock(mutex_);
    jobs_.push_back({key, asset, w, h});
    wake_.notify_one();
}

void Renderer::waitFor(std::uint64_t key, const SpriteAsset& asset, int w, int h) {
    std::unique_lock lock(mutex_);
    const auto queued =
        std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.key == key; });
    if (queued != jobs_.end()) {
        jobs_.erase(queued);
        lock.unlock();
        pending_.erase(key);
        install(key, decodePicture(asset, w, h));
        return;
    }
    const auto ready = [&] {
        return std::any_of(done_.begin(), done_.end(),
                           [&](const auto& d) { return d.first == key; });
    };
    finished_.wait(lock, ready);
    lock.unlock();
    collectDecoded();
}

void Renderer::collectDecoded() {
    std::vector<std::pair<std::uint64_t, Decoded>> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    for (auto& [key, d] : done) {
        pending_.erase(key);
        if (!pictures_.count(key))
            install(key, d);
        else if (d.surface)
            SDL_FreeSurface(d.surface);
    }
}

void Renderer::finishPending() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    lock.unlock();
    collectDecoded();
}

void Renderer::decodeLoop(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop.stop_requested() || !jobs_.empty(); });
            if (stop.stop_requested()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
        }
        Decoded d = decodePicture(job.asset, job.w, job.h);
        std::lock_guard lock(mutex_);
        done_.emplace_back(job.key, d);
        --busy_;
        finished_.notify_all();
    }
}

void Renderer::blit(const Picture& p, const SDL_FRect& dst, int w, int h, std::uint8_t r,
                    std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // The picture was decoded at the drawn size rounded to whole pixels: drawn on
    // whole pixels at exactly that size it is copied one to one, which the
    // software renderer does many times faster than a stretch (it truncates a
    // fractional size, and one pixel short is a stretch).
    if (std::lround(dst.w) == w && std::lround(dst.h) == h) {
        const SDL_FRect part{float(std::lround(dst.x) + p.crop.x),
                             float(std::lround(dst.y) + p.crop.y), float(p.crop.w),
                             float(p.crop.h)};
        pushCopy(p.texture, part, true, r, g, b, a);
        return;
    }
    const float sx = dst.w / float(w), sy = dst.h / float(h);
    const SDL_FRect part{dst.x + p.crop.x * sx, dst.y + p.crop.y * sy, p.crop.w * sx,
                         p.crop.h * sy};
    pushCopy(p.texture, part, false, r, g, b, a);
}

void Renderer::pushCopy(SDL_Texture* texture, const SDL_FRect& dst, bool whole, std::uint8_t r,
                        std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const auto id = textureIds_.find(texture);
    ops_.push_back(
        {texture, id == textureIds_.end() ? 0 : id->second, dst, whole, false, r, g, b, a});
}

void Renderer::trim() {
    // Keep the most recent picture even when it alone is over the budget.
    while (cacheBytes_ > budget_ && lru_.size() > 1) {
        const std::uint64_t key = lru_.back();
        lru_.pop_back();
        auto it = pictures_.find(key);
        cacheBytes_ -= it->second.bytes;
        retire(it->second.texture);
        pictures_.erase(it);
    }
}

void Renderer::forgetTexts() {
    // The textures belong to the SDL renderer, which would keep them to its end.
    for (auto& [k, t] : texts_)
        retire(t.texture);
    texts_.clear();
    textsByLook_.clear();
}

namespace {
int fontKey(int size, bool bold) {
    return std::clamp(size, 6, 200) * 2 + (bold ? 1 : 0);
}
} // namespace

TTF_Font* Renderer::font(int size, bool bold) {
    size = std::clamp(size, 6, 200);
    const int key = fontKey(size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldFontPath_ : fontPath_;
    TTF_Font* f = nullptr;
    const bool ttf = textLibraryReady();
    if (ttf && !path.empty()) {
        // A file that cannot be mapped (or is too large for SDL) is opened by name.
        const MappedFile& file = mappedFont(path);
        f = !file.empty() && file.size() < INT32_MAX
                ? TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), int(file.size())), 1, size)
                : TTF_OpenFont(path.c_str(), size);
    }
    if (ttf && !f && !path.empty()) logLine("render", "cannot open font " + path);
    fonts_[key] = f;
    return f;
}

const MappedFile& Renderer::mappedFont(const std::string& path) {
    auto [it, added] = mappedFonts_.try_emplace(path);
    if (added) it->second = MappedFile(path);
    return it->second;
}

Renderer::CachedText& Renderer::textFor(const Text& text, const Rect& rect, std::uint64_t key) {
    const auto to8 = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    const std::uint32_t color = to8(text.color.r) << 24 | to8(text.color.g) << 16 |
                                to8(text.color.b) << 8 | to8(text.color.a);
    CachedText& c = texts_[key];
    c.frame = frame_;
    const auto same = [&](const CachedText& t) {
        return t.texture && t.text == text.text && t.size == text.fontSize && t.color == color &&
               t.width == int(rect.w) && t.align == text.align && t.bold == text.bold;
    };
    if (!same(c)) {
        retire(c.texture);
        c.texture = nullptr;
        c.text = text.text;
        c.size = text.fontSize;
        c.color = color;
        c.width = int(rect.w);
        c.align = text.align;
        c.bold = text.bold;
        // A widget made again (an advertisement's labels, a panel built anew)
        // takes the picture of the same text that another one, not drawn in this
        // frame, already has.
        std::string look = text.text;
        look += '\n' + std::to_string(text.fontSize) + ' ' + std::to_string(color) + ' ' +
                std::to_string(int(rect.w)) + ' ' + text.align + (text.bold ? " b" : "");
        auto [owner, added] = textsByLook_.try_emplace(look, key);
        if (!added && owner->second != key) {
            const auto other = texts_.find(owner->second);
            if (other != texts_.end() && other->second.frame != frame_ && same(other->second)) {
                c.texture = other->second.texture;
                c.w = other->second.w;
                c.h = other->second.h;
                texts_.erase(other);
                owner->second = key;
                return c;
            }
            owner->second = key;
        }
        ++lastRenderedTexts_;
        TTF_Font* f = font(text.fontSize, text.bold);
        if (!f) return c;
        TTF_SetFontWrappedAlign(f, text.align == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                                   : text.align == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
        const SDL_Color fg{Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8), 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.text.c_str(), fg, Uint32(rect.w));
        if (!s) return c;
        c.texture = makeTexture(s);
        c.w = s->w;
        c.h = s->h;
        SDL_FreeSurface(s);
    }
    return c;
}

void Renderer::drawText(const Text& text, const Rect& rect, std::uint64_t key) {
    if (text.text.empty() || rect.w <= 0) return;
    const int before = lastRenderedTexts_;
    const CachedText& c = textFor(text, rect, key);
    if (lastRenderedTexts_ != before) hiddenTextsReady_ = false; // labels change together
    if (!c.texture) return;
    const std::uint32_t color = c.color;
    float x = rect.x + (rect.w - c.w) / 2;
    if (text.align == "left")
        x = rect.x;
    else if (text.align == "right")
        x = rect.x + rect.w - c.w;
    const SDL_FRect dst{x, rect.y + (rect.h - c.h) / 2, float(c.w), float(c.h)};
    pushCopy(c.texture, dst, false, 255, 255, 255, std::uint8_t(color & 0xff));
}

namespace {
// The side a world sprite's picture is drawn at, scaled, as drawPicture rounds it.
int drawnSide(int side, float scale) {
    return std::max(1, int(std::lround(side * scale)));
}

// From this many pixels a translucent fill is worth a picture of its own (the
// dimmed screen behind a card is 720 x 1280).
constexpr int kLargeFill = 256 * 256;
} // namespace

bool Renderer::coversScreen(const World& world, ObjectRef r) const {
    const Object* o = world.get(r);
    if (!o->ui) return false;
    const Image* img = o->get<Image>();
    if (!img || !img->enabled() || img->color.a < 1) return false;
    const Rect rect = world.screenRect(r);
    if (rect.x > 0 || rect.y > 0 || rect.x + rect.w < kScreenWidth ||
        rect.y + rect.h < kScreenHeight)
        return false;
    if (img->sprite.empty()) return true;
    // A picture covers only once it is decoded, opaque and drawn over the whole rect.
    if (img->preserveAspect) return false;
    const int w = std::max(1, int(std::lround(rect.w))), h = std::max(1, int(std::lround(rect.h)));
    const auto id = ids_.find(img->sprite.asset());
    if (id == ids_.end()) return false;
    const auto it = pictures_.find((std::uint64_t(id->second) << 32) |
                                   (std::uint64_t(std::uint16_t(w)) << 16) | std::uint16_t(h));
    return it != pictures_.end() && it->second.opaque;
}

void Renderer::fill(const Rect& rect, const Color& color, float shade) {
    const auto to8 = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255); };
    const Uint8 r = to8(color.r * shade), g = to8(color.g * shade), b = to8(color.b * shade),
                a = to8(color.a);
    const SDL_Rect dst{int(std::lround(rect.x)), int(std::lround(rect.y)), int(std::lround(rect.w)),
                       int(std::lround(rect.h))};
    if (a == 255 || !software_ || dst.w * dst.h < kLargeFill) {
        ops_.push_back(
            {nullptr, 0, SDL_FRect{rect.x, rect.y, rect.w, rect.h}, false, a != 255, r, g, b, a});
        return;
    }
    // The software renderer blends a filled rectangle pixel by pixel in plain C;
    // a picture of the colour without an alpha channel, copied with its alpha as
    // a modulation, takes SDL's vectorised blitter and costs a fraction.
    const std::uint64_t key = (std::uint64_t(std::uint16_t(dst.w)) << 48) |
                              (std::uint64_t(std::uint16_t(dst.h)) << 32) |
                              (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
    auto it = fills_.find(key);
    if (it == fills_.end()) {
        if (fills_.size() >= 8) {
            for (auto& [k, t] : fills_)
                retire(t);
            fills_.clear();
        }
        // Filled where it lies: a picture of the whole screen made through a
        // surface first cost two allocations and a copy on the frame it shows.
        SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGB888,
                                           SDL_TEXTUREACCESS_STREAMING, dst.w, dst.h);
        void* pixels = nullptr;
        int pitch = 0;
        if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            const Uint32 value = Uint32(r) << 16 | Uint32(g) << 8 | b;
            for (int y = 0; y < dst.h; ++y)
                std::fill_n(reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch),
                            dst.w, value);
            SDL_UnlockTexture(t);
            textureIds_[t] = nextTextureId_++;
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        } else if (t) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
        it = fills_.emplace(key, t).first;
    }
    if (!it->second) return;
    pushCopy(it->second, SDL_FRect{float(dst.x), float(dst.y), float(dst.w), float(dst.h)}, true,
             255, 255, 255, a);
}

void Renderer::drawPicture(const Component& c, const SpriteAsset& asset, const SDL_FRect& dst,
                           const Color& color, float shade, bool moves, bool wait) {
    const auto to8 = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    const Uint8 r = to8(color.r * shade), g = to8(color.g * shade), b = to8(color.b * shade),
                a = to8(color.a);
    const int w = std::max(1, int(std::lround(dst.w))), h = std::max(1, int(std::lround(dst.h)));
    const auto self = c.self<Component>();
    const std::uint64_t drawer = (std::uint64_t(self.index) << 32) | self.generation;
    if (const Picture* p = picture(asset, w, h, wait)) {
        shown_[drawer] = {pictureKey(asset, w, h), dst, w, h};
        blit(*p, dst, w, h, r, g, b, a);
        return;
    }
    // While a new picture decodes, the drawer keeps showing its last one (a
    // sprite where it stands now).
    const auto it = shown_.find(drawer);
    if (it == shown_.end()) return;
    const auto old = pictures_.find(it->second.key);
    if (old == pictures_.end()) return;
    SDL_FRect at = it->second.dst;
    if (moves) {
        at.x = dst.x + (dst.w - at.w) / 2;
        at.y = dst.y + (dst.h - at.h) / 2;
    }
    blit(old->second, at, it->second.w, it->second.h, r, g, b, a);
}

void Renderer::prepareHiddenTexts(const World& world, double seconds) {
    if (hiddenTextsReady_ && hierarchySeen_ == world.hierarchyVersion()) return;
    const auto start = std::chrono::steady_clock::now();
    bool ready = true;
    world.forEachComponent<Text>([&](const Text& text) {
        const Object* o = world.get(text.objectRef());
        if (!ready || !o || !o->ui || o->isTemplate() || text.text.empty()) return;
        const Rect rect = world.screenRect(o->ref());
        if (rect.w <= 0) return;
        // Opening a font for a new size costs as much as many texts: it has a
        // frame of its own.
        if (!fonts_.count(fontKey(text.fontSize, text.bold))) {
            font(text.fontSize, text.bold);
            ready = false;
            return;
        }
        const auto self = text.self<Component>();
        const int before = lastRenderedTexts_;
        textFor(text, rect, (std::uint64_t(self.index) << 32) | self.generation);
        if (lastRenderedTexts_ != before &&
            std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
            ready = false; // the rest in a later frame
    });
    hiddenTextsReady_ = ready;
    hierarchySeen_ = world.hierarchyVersion();
}

void Renderer::draw(const World& world, const std::vector<ObjectRef>& leaveOut, bool complete) {
    ++frame_;
    lastRenderedTexts_ = 0;
    if (complete)
        finishPending();
    else
        collectDecoded();
    std::unordered_set<std::uint64_t> skipped;
    for (ObjectRef r : leaveOut)
        skipped.insert((std::uint64_t(r.index) << 32) | r.generation);
    const auto isSkipped = [&](ObjectRef r) {
        for (const Object* o = world.get(r); o; o = world.get(o->parent()))
            if (skipped.count((std::uint64_t(o->ref().index) << 32) | o->ref().generation))
                return true;
        return false;
    };
    const std::vector<ObjectRef> order = drawOrder(world);
    // Whatever lies under the topmost opaque full-screen image cannot show:
    // drawing starts there (an advertisement covers the whole game).
    std::size_t first = order.size();
    for (std::size_t i = order.size(); i-- > 0;)
        if ((skipped.empty() || !isSkipped(order[i])) && coversScreen(world, order[i])) {
            first = i;
            break;
        }
    ops_.clear();
    // Past the background: the game under it is hidden, not gone.
    const bool covered = first != order.size() && first > 0;
    if (first == order.size()) {
        first = 0;
        ops_.push_back({nullptr, 0, SDL_FRect{0, 0, float(kScreenWidth), float(kScreenHeight)},
                        false, false, 250, 240, 245, 255});
    }
    // The frame waits for the pictures of world sprites (a chosen item shows at
    // once): every missing one is queued first, so that they decode side by side
    // (the three layers of the first frame, of a random outfit).
    if (!workers_.empty())
        for (std::size_t i = first; i < order.size(); ++i) {
            const Object* o = world.get(order[i]);
            const auto* sr = o->ui ? nullptr : o->get<SpriteRenderer>();
            if (!sr || !sr->enabled() || sr->sprite.empty() || sr->color.a <= 0) continue;
            if (!skipped.empty() && isSkipped(order[i])) continue;
            prefetch(*sr->sprite.asset(), drawnSide(sr->sprite.width(), sr->scale),
                     drawnSide(sr->sprite.height(), sr->scale));
        }
    for (std::size_t i = first; i < order.size(); ++i) {
        const ObjectRef r = order[i];
        if (!skipped.empty() && isSkipped(r)) continue;
        const Object* o = world.get(r);
        for (const Component* c : o->components()) {
            if (!c->enabled()) continue;
            if (const auto* img = dynamic_cast<const Image*>(c); img && o->ui) {
                const Rect rect = world.screenRect(r);
                const auto* button = o->get<Button>();
                const float shade = button && button->pressed ? 0.82f : 1.0f;
                if (img->sprite.empty()) {
                    if (img->color.a <= 0) continue;
                    fill(rect, img->color, shade);
                    continue;
                }
                SDL_FRect dst{rect.x, rect.y, rect.w, rect.h};
                if (img->preserveAspect && img->sprite.width() > 0) {
                    const float s =
                        std::min(rect.w / img->sprite.width(), rect.h / img->sprite.height());
                    dst.w = img->sprite.width() * s;
                    dst.h = img->sprite.height() * s;
                    dst.x = rect.x + (rect.w - dst.w) / 2;
                    dst.y = rect.y + (rect.h - dst.h) / 2;
                }
                drawPicture(*img, *img->sprite.asset(), dst, img->color, shade, false, complete);
            } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c); sr && !o->ui) {
                if (sr->sprite.empty() || sr->color.a <= 0) continue;
                const Vec2 centre = world.worldToScreen(world.worldPosition(r));
                const float w = sr->sprite.width() * sr->scale, h = sr->sprite.height() * sr->scale;
                // A newly chosen item shows in the frame it was chosen in; its
                // button's press has usually had it decoded already.
                drawPicture(*sr, *sr->sprite.asset(),
                            SDL_FRect{centre.x - w / 2, centre.y - h / 2, w, h}, sr->color, 1.0f,
                            true, true);
            } else if (const auto* text = dynamic_cast<const Text*>(c); text && o->ui) {
                const auto self = text->self<Component>();
                drawText(*text, world.screenRect(r),
                         (std::uint64_t(self.index) << 32) | self.generation);
            }
        }
    }
    drawListed(complete || !leaveOut.empty(), covered);
    for (SDL_Texture* t : retired_)
        SDL_DestroyTexture(t);
    retired_.clear();
    const int drawnTexts = lastRenderedTexts_;
    if (lastDrawnPixels_ == 0 && !complete) prepareHiddenTexts(world, 0.001);
    lastRenderedTexts_ = drawnTexts;
    // Texts and remembered pictures neither drawn nor prepared for a while belong
    // to destroyed widgets (or to hidden ones, prepared again when needed).
    if (frame_ % 600 == 0) {
        if (shown_.size() > 4096) shown_.clear();
        std::erase_if(texts_, [&](auto& kv) {
            if (frame_ - kv.second.frame < 600) return false;
            if (kv.second.texture) {
                textureIds_.erase(kv.second.texture);
                SDL_DestroyTexture(kv.second.texture);
            }
            return true;
        });
        std::erase_if(textsByLook_, [&](const auto& kv) { return !texts_.count(kv.second); });
    }
}

namespace {
// The pixels a step can touch: its rectangle widened to whole pixels and a
// pixel more (the software renderer rounds fractional places either way).
SDL_Rect boundsOf(const SDL_FRect& f, bool whole) {
    SDL_Rect r = whole ? SDL_Rect{int(f.x), int(f.y), int(f.w), int(f.h)}
                       : SDL_Rect{int(std::floor(f.x)) - 1, int(std::floor(f.y)) - 1,
                                  int(std::ceil(f.w)) + 3, int(std::ceil(f.h)) + 3};
    const SDL_Rect screen{0, 0, kScreenWidth, kScreenHeight};
    SDL_Rect out{};
    return SDL_IntersectRect(&r, &screen, &out) ? out : SDL_Rect{};
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t hashOf(const Renderer::DrawOp& op) {
    const auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return std::uint64_t(u);
    };
    std::uint64_t h = mix(0, op.id);
    h = mix(h, bits(op.dst.x) << 32 | bits(op.dst.y));
    h = mix(h, bits(op.dst.w) << 32 | bits(op.dst.h));
    return mix(h, std::uint64_t(op.r) << 24 | std::uint64_t(op.g) << 16 | std::uint64_t(op.b) << 8 |
                      op.a | std::uint64_t(op.whole) << 32 | std::uint64_t(op.blend) << 33);
}

// Which entries (those >= 0) make up a longest strictly increasing run of the
// sequence, picked out of it in order.
std::vector<bool> longestIncreasing(const std::vector<long>& v) {
    std::vector<std::size_t> tails; // per length: the entry ending the smallest run so far
    std::vector<long> before(v.size(), -1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] < 0) continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), v[i],
                                         [&](std::size_t t, long x) { return v[t] < x; });
        if (at != tails.begin()) before[i] = long(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> in(v.size(), false);
    for (long i = tails.empty() ? -1 : long(tails.back()); i >= 0; i = before[std::size_t(i)])
        in[std::size_t(i)] = true;
    return in;
}

// Adds a rectangle to a set of disjoint ones, merging it with every one it meets.
void addDamage(std::vector<SDL_Rect>& rects, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (SDL_HasIntersection(&rects[i], &r)) {
                SDL_UnionRect(&rects[i], &r, &r);
                rects.erase(rects.begin() + std::ptrdiff_t(i));
                merged = true;
                break;
            }
        }
    }
    rects.push_back(r);
}

// Merges the two rectangles whose union adds the least area, until at most
// `most` are left: many small changes (a page of button pictures arriving)
// are drawn again as a few regions rather than as the whole screen.
void limitDamage(std::vector<SDL_Rect>& rects, std::size_t most) {
    const auto area = [](const SDL_Rect& r) { return (long long)r.w * r.h; };
    while (rects.size() > most) {
        std::size_t a = 0, b = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                SDL_Rect u;
                SDL_UnionRect(&rects[i], &rects[j], &u);
                const long long added = area(u) - area(rects[i]) - area(rects[j]);
                if (best < 0 || added < best) best = added, a = i, b = j;
            }
        const SDL_Rect first = rects[a], second = rects[b];
        rects.erase(rects.begin() + std::ptrdiff_t(b));
        rects.erase(rects.begin() + std::ptrdiff_t(a));
        SDL_Rect u;
        SDL_UnionRect(&first, &second, &u);
        addDamage(rects, u); // the union may now meet others
    }
}
} // namespace

void Renderer::run(const DrawOp& op) {
    ++lastDrawnSteps_;
    if (!op.texture) {
        SDL_SetRenderDrawBlendMode(sdl_, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, op.r, op.g, op.b, op.a);
        SDL_RenderFillRectF(sdl_, &op.dst);
        return;
    }
    SDL_SetTextureColorMod(op.texture, op.r, op.g, op.b);
    SDL_SetTextureAlphaMod(op.texture, op.a);
    if (op.whole) {
        const SDL_Rect dst{int(op.dst.x), int(op.dst.y), int(op.dst.w), int(op.dst.h)};
        SDL_RenderCopy(sdl_, op.texture, nullptr, &dst);
    } else {
        SDL_RenderCopyF(sdl_, op.texture, nullptr, &op.dst);
    }
}

// What is under the steps drawn so far is kept: the target's pixels (copied
// within the graphics card when the target is a texture) and the steps, over
// what was kept before (a panel that opens over another, an advertisement over
// the waiting panel), a few deep.
void Renderer::keepUnderlay(std::vector<std::uint64_t> keys, std::vector<SDL_Rect> bounds) {
    constexpr std::size_t kDeepest = 3;
    if (underlays_.size() == kDeepest) {
        spareUnderlays_.push_back(underlays_.front().texture);
        underlays_.erase(underlays_.begin());
    }
    SDL_Texture* target = SDL_GetRenderTarget(sdl_);
    SDL_Texture* kept = nullptr;
    if (!spareUnderlays_.empty()) {
        kept = spareUnderlays_.back();
        spareUnderlays_.pop_back();
    } else {
        kept = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888,
                                 target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
        if (!kept) return;
        SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_NONE);
    }
    bool copied = false;
    if (target) {
        if (SDL_SetRenderTarget(sdl_, kept) == 0) {
            copied = SDL_RenderCopy(sdl_, target, nullptr, nullptr) == 0;
            SDL_SetRenderTarget(sdl_, target);
        }
    } else {
        // Read straight into the picture, ready to be copied back.
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(kept, nullptr, &pixels, &pitch) == 0) {
            copied =
                SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
            SDL_UnlockTexture(kept);
        }
    }
    if (!copied) {
        spareUnderlays_.push_back(kept);
        return;
    }
    underlays_.push_back({kept, std::move(keys), std::move(bounds)});
}

void Renderer::forgetUnderlays(std::size_t from) {
    while (underlays_.size() > from) {
        spareUnderlays_.push_back(underlays_.back().texture);
        underlays_.pop_back();
    }
}

namespace {
// How a frame of steps differs from an earlier one whose pixels the target
// holds. Each step is matched with the same step of the earlier frame, in order
// of appearance. Where no step is added, gone or moved, every pixel is made of
// the same steps in the same order as before. A step keeps its place when it
// stays in order with the most others (a new sticker does not move the panels
// drawn after it).
struct FrameChange {
    std::vector<SDL_Rect> damage; // to draw again, leaving out the run
    // A run of new steps with only unchanged ones after it (a panel opening
    // over the game, under the banner): drawn over the frame as it is, after
    // the places under it that changed. Empty when begin == end.
    std::size_t runBegin = 0, runEnd = 0;
    SDL_Rect runBounds{0, 0, 0, 0};
    bool worthClipping = false; // else one pass over everything costs less
};

FrameChange compareFrames(const std::vector<std::uint64_t>& earlierKeys,
                          const std::vector<SDL_Rect>& earlierBounds,
                          const std::vector<std::uint64_t>& keys,
                          const std::vector<SDL_Rect>& bounds) {
    FrameChange change;
    std::unordered_map<std::uint64_t, std::vector<long>> earlier;
    for (std::size_t i = 0; i < earlierKeys.size(); ++i)
        earlier[earlierKeys[i]].push_back(long(i));
    std::unordered_map<std::uint64_t, std::size_t> used;
    std::vector<long> wasAt(keys.size(), -1);
    std::vector<bool> stays(earlierKeys.size(), false);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (const auto it = earlier.find(keys[i]); it != earlier.end()) {
            std::size_t& n = used[keys[i]];
            if (n < it->second.size()) {
                wasAt[i] = it->second[n++];
                stays[std::size_t(wasAt[i])] = true;
            }
        }
    const std::vector<bool> inOrder = longestIncreasing(wasAt);
    std::size_t end = keys.size();
    while (end > 0 && inOrder[end - 1])
        --end;
    std::size_t begin = end;
    while (begin > 0 && wasAt[begin - 1] < 0)
        --begin;
    // Something of the earlier frame must stay under the run.
    if (begin < end &&
        std::any_of(wasAt.begin(), wasAt.begin() + long(begin), [](long at) { return at >= 0; })) {
        change.runBegin = begin;
        change.runEnd = end;
        change.runBounds = bounds[begin];
        for (std::size_t i = begin + 1; i < end; ++i)
            SDL_UnionRect(&change.runBounds, &bounds[i], &change.runBounds);
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!inOrder[i] && (i < change.runBegin || i >= change.runEnd))
            addDamage(change.damage, bounds[i]); // new, or moved in the order
    for (std::size_t i = 0; i < earlierKeys.size(); ++i)
        if (!stays[i]) addDamage(change.damage, earlierBounds[i]); // gone
    limitDamage(change.damage, 8);
    long long area = 0;
    for (const SDL_Rect& r : change.damage)
        area += (long long)r.w * r.h;
    change.worthClipping = area * 2 <= (long long)kScreenWidth * kScreenHeight;
    return change;
}

// The parts of a rectangle outside the given ones, as rectangles that do not meet.
std::vector<SDL_Rect> outside(const SDL_Rect& whole, const std::vector<SDL_Rect>& cuts) {
    std::vector<SDL_Rect> parts{whole};
    for (const SDL_Rect& cut : cuts) {
        std::vector<SDL_Rect> next;
        for (const SDL_Rect& r : parts) {
            SDL_Rect in;
            if (!SDL_IntersectRect(&r, &cut, &in)) {
                next.push_back(r);
                continue;
            }
            if (in.y > r.y) next.push_back({r.x, r.y, r.w, in.y - r.y});
            if (in.y + in.h < r.y + r.h)
                next.push_back({r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h});
            if (in.x > r.x) next.push_back({r.x, in.y, in.x - r.x, in.h});
            if (in.x + in.w < r.x + r.w)
                next.push_back({in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
        }
        parts = std::move(next);
    }
    return parts;
}
} // namespace

void Renderer::drawListed(bool everything, bool covered) {
    lastDrawnSteps_ = 0;
    if (!keepsFrame_) { // nothing to compare with: the target starts anew each frame
        for (const DrawOp& op : ops_)
            run(op);
        lastDrawnPixels_ = (long long)kScreenWidth * kScreenHeight;
        lastComplete_ = false;
        return;
    }
    std::vector<std::uint64_t> keys(ops_.size());
    std::vector<SDL_Rect> bounds(ops_.size());
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        keys[i] = hashOf(ops_[i]);
        bounds[i] = boundsOf(ops_[i].dst, ops_[i].whole);
    }
    const bool compare = !everything && lastComplete_;
    if (!compare) forgetUnderlays(0);
    // An image comes over the whole game: the game's last frame is kept, to be
    // put back when it goes.
    if (compare && covered && !lastCovered_) keepUnderlay(lastKeys_, lastBounds_);
    FrameChange change;
    if (compare) change = compareFrames(lastKeys_, lastBounds_, keys, bounds);
    bool restored = false;
    // A panel or an advertisement went: a frame from before it came may be
    // nearer to this one than the last. The one kept last is tried first; it
    // and those kept after the one put back are forgotten.
    for (std::size_t k = underlays_.size(); compare && !change.worthClipping && k-- > 0;) {
        FrameChange fromUnder =
            compareFrames(underlays_[k].keys, underlays_[k].bounds, keys, bounds);
        if (fromUnder.worthClipping &&
            SDL_RenderCopy(sdl_, underlays_[k].texture, nullptr, nullptr) == 0) {
            ++lastDrawnSteps_;
            restored = true;
            change = std::move(fromUnder);
            forgetUnderlays(k);
        }
    }
    const SDL_Rect screen{0, 0, kScreenWidth, kScreenHeight};
    if (!compare || !change.worthClipping) change.damage = {screen};
    const std::size_t begin = change.runBegin, end = change.runEnd;
    const auto inRun = [&](std::size_t i) { return i >= begin && i < end; };
    // Draws the steps that meet a place, clipped to it: every step, those out
    // of the run, or the run alone over what is there.
    const auto pass = [&](const SDL_Rect& clip, bool withRun, bool onlyRun) {
        SDL_RenderSetClipRect(sdl_, &clip);
        for (std::size_t i = 0; i < ops_.size(); ++i) {
            SDL_Rect drawn;
            if ((onlyRun ? inRun(i) : withRun || !inRun(i)) &&
                SDL_IntersectRect(&bounds[i], &clip, &drawn)) {
                run(ops_[i]);
                if (onlyRun) lastDrawnPixels_ += (long long)drawn.w * drawn.h;
            }
        }
        if (!onlyRun) lastDrawnPixels_ += (long long)clip.w * clip.h;
    };
    lastDrawnPixels_ = restored ? (long long)screen.w * screen.h : 0;
    // What changed, without the run: the frame as it will be when the run goes.
    for (const SDL_Rect& clip : change.damage)
        pass(clip, false, false);
    if (begin < end) {
        const SDL_Rect& area = change.runBounds;
        // A panel opens over much of the game (with its dim): what is under it
        // is kept.
        if (!covered && (long long)area.w * area.h * 2 >= (long long)screen.w * screen.h) {
            std::vector<std::uint64_t> underKeys;
            std::vector<SDL_Rect> underBounds;
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (!inRun(i)) {
                    underKeys.push_back(keys[i]);
                    underBounds.push_back(bounds[i]);
                }
            keepUnderlay(std::move(underKeys), std::move(underBounds));
        }
        // Where steps drawn after the run lie over it, everything is drawn; the
        // run alone over the rest of its place.
        std::vector<SDL_Rect> mixed;
        for (std::size_t i = end; i < ops_.size(); ++i) {
            SDL_Rect both;
            if (SDL_IntersectRect(&bounds[i], &area, &both)) addDamage(mixed, both);
        }
        limitDamage(mixed, 8);
        for (const SDL_Rect& clip : mixed)
            pass(clip, true, false);
        for (const SDL_Rect& clip : outside(area, mixed))
            pass(clip, true, true);
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    lastKeys_ = std::move(keys);
    lastBounds_ = std::move(bounds);
    lastComplete_ = true;
    lastCovered_ = covered;
}

} // namespace dressup
