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
#include "platform/core/draw_order.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/video/fonts.h"
#include "platform/video/frame_change.h"
#include "platform/video/resources.h"

namespace dressup {

Renderer::Renderer(SDL_Renderer* sdl, std::size_t cacheBytes, int decoders, FontFiles fonts)
    : sdl_(sdl), budget_(cacheBytes), fontPath_(std::move(fonts.regular)),
      boldFontPath_(std::move(fonts.bold)), source_(decoders) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

Renderer::~Renderer() {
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
    DrawOp op{texture, id == textureIds_.end() ? 0 : id->second, dst, whole, false, r, g, b, a};
    if (turn_ != 0 || mirror_) {
        // The cropped part mirrors about the sprite's centre, not its own.
        if (mirror_) op.dst.x = 2 * centre_.x - dst.x - dst.w;
        op.whole = false;
        op.angle = turn_;
        op.mirrored = mirror_;
        op.pivot = {centre_.x - op.dst.x, centre_.y - op.dst.y};
    }
    ops_.push_back(op);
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
    // Worn layers are nearest to be seen, then what lies on the screen.
    const bool onScreen =
        dst.x < kScreenWidth && dst.y < kScreenHeight && dst.x + dst.w > 0 && dst.y + dst.h > 0;
    const std::uint64_t key = pictureKey(asset, w, h);
    if (const Picture* p = picture(asset, w, h, wait, moves ? 0 : onScreen ? 1 : 2)) {
        shown_[drawer] = {key, dst, w, h};
        blit(*p, dst, w, h, r, g, b, a);
        return;
    }
    if (!undecodable_.count(key)) ++lastMissing_;
    // While a new picture decodes or arrives, the drawer keeps showing its last
    // one (a sprite where it stands now).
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

// Lists the drawing steps of an object's enabled components.
void Renderer::listObject(const World& world, ObjectRef r, bool complete) {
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
            turn_ = sr->angle;
            mirror_ = sr->mirrored;
            centre_ = {centre.x, centre.y};
            drawPicture(*sr, *sr->sprite.asset(),
                        SDL_FRect{centre.x - w / 2, centre.y - h / 2, w, h}, sr->color, 1.0f, true,
                        true);
            turn_ = 0;
            mirror_ = false;
        } else if (const auto* text = dynamic_cast<const Text*>(c); text && o->ui) {
            const auto self = text->self<Component>();
            drawText(*text, world.screenRect(r),
                     (std::uint64_t(self.index) << 32) | self.generation);
        }
    }
}

void Renderer::draw(const World& world, const std::vector<ObjectRef>& leaveOut, bool complete) {
    const auto began = std::chrono::steady_clock::now();
    ++frame_;
    lastRenderedTexts_ = 0;
    if (complete) finishPending();
    // The first frame comes with all it shows (the page's first screen arrives
    // before the game starts): shown piece by piece it would look broken.
    source_.beginFrame(complete || frame_ == 1, keeper());
    lastMissing_ = 0;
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
    if (source_.decodesAhead())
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
        listObject(world, r, complete);
    }
    drawListed(complete || !leaveOut.empty(), covered);
    for (SDL_Texture* t : retired_)
        SDL_DestroyTexture(t);
    retired_.clear();
    // What arrived is decoded in what is left of the frame's share, to be drawn
    // by the next.
    if (!complete) source_.endFrame(began, keeper());
    const int drawnTexts = lastRenderedTexts_;
    if (lastDrawnPixels_ == 0 && !complete) prepareHiddenTexts(world, 0.001);
    lastRenderedTexts_ = drawnTexts;
    if (frame_ % 600 == 0) forgetStale();
}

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
    if (op.angle != 0 || op.mirrored) {
        SDL_RenderCopyExF(sdl_, op.texture, nullptr, &op.dst, op.angle, &op.pivot,
                          op.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    } else if (op.whole) {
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

// What to draw again of the listed frame (keys, bounds): the whole screen when
// it is not compared with the last, else where it differs from the last frame
// or from what lay under a panel or an image that went (then put back:
// restored).
FrameChange Renderer::changeSinceLast(bool compare, bool covered,
                                      const std::vector<std::uint64_t>& keys,
                                      const std::vector<SDL_Rect>& bounds, bool& restored) {
    if (!compare) forgetUnderlays(0);
    // An image comes over the whole game: the game's last frame is kept, to be
    // put back when it goes.
    if (compare && covered && !lastCovered_) keepUnderlay(lastKeys_, lastBounds_);
    FrameChange change;
    if (compare) change = compareFrames(lastKeys_, lastBounds_, keys, bounds);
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
    if (!compare || !change.worthClipping)
        change.damage = {SDL_Rect{0, 0, kScreenWidth, kScreenHeight}};
    return change;
}

void Renderer::drawListed(bool everything, bool covered) {
    lastDrawnSteps_ = 0;
    if (!keepsFrame_) { // nothing to compare with: the target starts anew each frame
        for (const DrawOp& op : ops_)
            run(op);
        lastDrawnPixels_ = (long long)kScreenWidth * kScreenHeight;
        lastComplete_ = false;
        drawnPlaces_ = {SDL_Rect{0, 0, kScreenWidth, kScreenHeight}};
        return;
    }
    std::vector<std::uint64_t> keys(ops_.size());
    std::vector<SDL_Rect> bounds(ops_.size());
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        keys[i] = hashOf(ops_[i]);
        bounds[i] = boundsOf(turnedCover(ops_[i]), ops_[i].whole);
    }
    bool restored = false;
    FrameChange change =
        changeSinceLast(!everything && lastComplete_, covered, keys, bounds, restored);
    const SDL_Rect screen{0, 0, kScreenWidth, kScreenHeight};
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
    if (restored) addDamage(drawnPlaces_, screen);
    for (const SDL_Rect& clip : change.damage)
        addDamage(drawnPlaces_, clip);
    if (begin < end) addDamage(drawnPlaces_, change.runBounds);
    limitDamage(drawnPlaces_, 8); // a few places, however long no one takes them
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