// The renderer's texts: fonts by size and weight, and each widget's rendered
// label kept until it changes.
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/video/fonts.h"
#include "platform/video/renderer.h"

namespace dressup {

void Renderer::forgetTexts() {
    // The textures belong to the SDL renderer, which would keep them to its end.
    for (auto& [k, t] : texts_)
        retire(t.texture);
    texts_.clear();
    textsByLook_.clear();
}

void Renderer::setFonts(FontFiles fonts) {
    if (fonts.regular == fontPath_ && fonts.bold == boldFontPath_) return;
    forgetTexts();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    fontPath_ = std::move(fonts.regular);
    boldFontPath_ = std::move(fonts.bold);
}

namespace {
int fontKey(int size, bool bold) {
    return std::clamp(size, 6, 200) * 2 + (bold ? 1 : 0);
}

// A copy of the top `height` rows of s, which it frees.
SDL_Surface* topRows(SDL_Surface* s, int height) {
    SDL_Surface* top = SDL_CreateRGBSurfaceWithFormat(0, s->w, height, 32, s->format->format);
    if (top) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        const SDL_Rect rows{0, 0, s->w, height};
        SDL_BlitSurface(s, &rows, top, nullptr);
    }
    SDL_FreeSurface(s);
    return top;
}

// Renders the text wrapped at the box's width. Text of several lines that is
// taller than its box (a long message, a translation longer than the words the
// box was made for) is set smaller, down to half its size, and what still does
// not fit is cut after the last whole line that does: it never spills over the
// widgets around its panel. One line is left as it is, centred on its box.
template <class FontFor>
SDL_Surface* renderToFit(FontFor fontFor, const Text& text, const Rect& rect, SDL_Color fg) {
    const int box = int(rect.h);
    const int smallest = std::max(6, text.fontSize / 2);
    int size = text.fontSize;
    while (true) {
        TTF_Font* f = fontFor(size);
        if (!f) return nullptr;
        TTF_SetFontWrappedAlign(f, text.align == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                                   : text.align == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.text.c_str(), fg, Uint32(rect.w));
        const int line = std::max(1, TTF_FontLineSkip(f));
        if (!s || box <= 0 || s->h <= box || s->h < line * 3 / 2) return s;
        if (size > smallest) {
            // The area a text takes grows with the square of its size.
            const int fits = int(size * std::sqrt(double(box) / s->h));
            size = std::clamp(fits, smallest, size - 1);
            SDL_FreeSurface(s);
            continue;
        }
        return topRows(s, std::max(1, box / line) * line);
    }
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
        // Only a regular file is mapped (a FIFO would hold the game); one larger
        // than SDL reads from memory is no font of ours.
        const MappedFile& file = mappedFont(path);
        if (!file.empty() && file.size() < INT32_MAX)
            f = TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), int(file.size())), 1, size);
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
               t.width == int(rect.w) && t.height == int(rect.h) && t.align == text.align &&
               t.bold == text.bold;
    };
    if (!same(c)) {
        retire(c.texture);
        c.texture = nullptr;
        c.text = text.text;
        c.size = text.fontSize;
        c.color = color;
        c.width = int(rect.w);
        c.height = int(rect.h);
        c.align = text.align;
        c.bold = text.bold;
        // A widget made again (an advertisement's labels, a panel built anew)
        // takes the picture of the same text that another one, not drawn in this
        // frame, already has.
        std::string look = text.text;
        look += '\n' + std::to_string(text.fontSize) + ' ' + std::to_string(color) + ' ' +
                std::to_string(int(rect.w)) + 'x' + std::to_string(int(rect.h)) + ' ' + text.align +
                (text.bold ? " b" : "");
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
        const SDL_Color fg{Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8), 255};
        SDL_Surface* s =
            renderToFit([&](int size) { return font(size, text.bold); }, text, rect, fg);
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

// Texts and remembered pictures neither drawn nor prepared for a while belong
// to destroyed widgets (or to hidden ones, prepared again when needed).
void Renderer::forgetStale() {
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

} // namespace dressup
