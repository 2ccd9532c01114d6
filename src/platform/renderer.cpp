#include "platform/renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/components.h"
#include "platform/draw_order.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace dressup {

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
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

Renderer::Renderer(SDL_Renderer* sdl, std::size_t cacheBytes) : sdl_(sdl), budget_(cacheBytes) {
    if (!TTF_WasInit() && TTF_Init() != 0) logLine("render", std::string("TTF_Init: ") + TTF_GetError());
    fontPath_ = findFont("NanumGothic");
    boldFontPath_ = findFont("NanumGothic:bold");
    if (fontPath_.empty()) logLine("render", "no Hangul font found (install fonts-nanum)");
    if (boldFontPath_.empty()) boldFontPath_ = fontPath_;
}

Renderer::~Renderer() {
    for (auto& [k, p] : pictures_) SDL_DestroyTexture(p.texture);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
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
} // namespace

SDL_Texture* Renderer::picture(const SpriteAsset& asset, int w, int h) {
    auto [idIt, inserted] = ids_.try_emplace(&asset, std::uint32_t(ids_.size() + 1));
    const std::uint64_t key = (std::uint64_t(idIt->second) << 32) |
                              (std::uint64_t(std::uint16_t(w)) << 16) | std::uint16_t(h);
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return it->second.texture;
    }
    SDL_Surface* loaded = IMG_Load(asset.path.c_str());
    if (!loaded) {
        logLine("render", "cannot decode " + asset.path + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return nullptr;
    SDL_Surface* sized = argb;
    if (argb->w != w || argb->h != h) {
        sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (sized) {
            SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
            // Linear filtering when the size changes much; exact pixels otherwise.
            if (SDL_SoftStretchLinear(argb, nullptr, sized, nullptr) != 0)
                SDL_BlitScaled(argb, nullptr, sized, nullptr);
        }
        SDL_FreeSurface(argb);
        if (!sized) return nullptr;
    }
    const bool opaque = fullyOpaque(sized);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl_, sized);
    SDL_FreeSurface(sized);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    lru_.push_front(key);
    Picture p{tex, std::size_t(w) * h * 4, lru_.begin()};
    cacheBytes_ += p.bytes;
    pictures_.emplace(key, p);
    trim();
    return tex;
}

void Renderer::trim() {
    // Keep the most recent picture even when it alone is over the budget.
    while (cacheBytes_ > budget_ && lru_.size() > 1) {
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
    const int key = size * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldFontPath_ : fontPath_;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
    if (!f && !path.empty()) logLine("render", "cannot open font " + path);
    fonts_[key] = f;
    return f;
}

void Renderer::drawText(const Text& text, const Rect& rect, std::uint64_t key) {
    if (text.text.empty() || rect.w <= 0) return;
    const auto to8 = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    const std::uint32_t color = to8(text.color.r) << 24 | to8(text.color.g) << 16 |
                                to8(text.color.b) << 8 | to8(text.color.a);
    CachedText& c = texts_[key];
    c.frame = frame_;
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
    const SDL_FRect dst{x, rect.y + (rect.h - c.h) / 2, float(c.w), float(c.h)};
    SDL_RenderCopyF(sdl_, c.texture, nullptr, &dst);
}

void Renderer::draw(const World& world, const std::vector<ObjectRef>& leaveOut) {
    ++frame_;
    SDL_SetRenderDrawColor(sdl_, 250, 240, 245, 255);
    SDL_RenderClear(sdl_);
    std::unordered_set<std::uint64_t> skipped;
    for (ObjectRef r : leaveOut) skipped.insert((std::uint64_t(r.index) << 32) | r.generation);
    const auto isSkipped = [&](ObjectRef r) {
        for (const Object* o = world.get(r); o; o = world.get(o->parent()))
            if (skipped.count((std::uint64_t(o->ref().index) << 32) | o->ref().generation))
                return true;
        return false;
    };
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
                    const float s = std::min(rect.w / img->sprite.width(), rect.h / img->sprite.height());
                    dst.w = img->sprite.width() * s;
                    dst.h = img->sprite.height() * s;
                    dst.x = rect.x + (rect.w - dst.w) / 2;
                    dst.y = rect.y + (rect.h - dst.h) / 2;
                }
                const int w = std::max(1, int(std::lround(dst.w))), h = std::max(1, int(std::lround(dst.h)));
                if (SDL_Texture* t = picture(*img->sprite.asset(), w, h)) {
                    tint(t, img->color, shade);
                    SDL_RenderCopyF(sdl_, t, nullptr, &dst);
                }
            } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c); sr && !o->ui) {
                if (sr->sprite.empty() || sr->color.a <= 0) continue;
                const Vec2 centre = world.worldToScreen(world.worldPosition(r));
                const float w = sr->sprite.width() * sr->scale, h = sr->sprite.height() * sr->scale;
                const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
                if (SDL_Texture* t = picture(*sr->sprite.asset(), std::max(1, int(std::lround(w))),
                                             std::max(1, int(std::lround(h))))) {
                    tint(t, sr->color, 1.0f);
                    SDL_RenderCopyF(sdl_, t, nullptr, &dst);
                }
            } else if (const auto* text = dynamic_cast<const Text*>(c); text && o->ui) {
                const auto self = text->self<Component>();
                drawText(*text, world.screenRect(r),
                         (std::uint64_t(self.index) << 32) | self.generation);
            }
        }
    }
    // Texts not drawn for a while belong to hidden or destroyed widgets.
    if (frame_ % 600 == 0)
        std::erase_if(texts_, [&](auto& kv) {
            if (frame_ - kv.second.frame < 600) return false;
            if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
            return true;
        });
}

} // namespace dressup
