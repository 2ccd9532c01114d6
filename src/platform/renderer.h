#pragma once
// Draws the world into an SDL renderer on the 720 x 1280 logical screen.
//
// Rules:
// - One order for world sprites and interface elements (draw_order.h).
// - Pictures are decoded on first use at the size they are drawn, into a cache
//   bounded by bytes; the least recently drawn go first. Nothing is decoded for
//   hidden objects.
// - Text is rendered with a Hangul font found through fontconfig and kept per
//   widget until its text, size, colour or rect changes.
#include <SDL.h>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

typedef struct _TTF_Font TTF_Font;

namespace dressup {

class World;
struct SpriteAsset;

constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 1280;

class Renderer {
public:
    explicit Renderer(SDL_Renderer* sdl, std::size_t cacheBytes = 96u << 20);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears and draws every active drawable, leaving out the given subtrees.
    void draw(const World& world, const std::vector<ObjectRef>& leaveOut = {});
    std::size_t cachedBytes() const { return cacheBytes_; }
    std::size_t cachedPictures() const { return pictures_.size(); }
    // Forgets every cached text (a new scene), keeping the pictures.
    void forgetTexts() { texts_.clear(); }

private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::list<std::uint64_t>::iterator lru;
    };
    struct CachedText {
        std::string text;
        int size = 0, width = 0;
        std::uint32_t color = 0;
        std::string align;
        bool bold = false;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t frame = 0;
    };

    SDL_Texture* picture(const SpriteAsset& asset, int w, int h);
    TTF_Font* font(int size, bool bold);
    void drawText(const class Text& text, const Rect& rect, std::uint64_t key);
    void trim();

    SDL_Renderer* sdl_;
    std::size_t budget_;
    std::size_t cacheBytes_ = 0;
    std::unordered_map<std::uint64_t, Picture> pictures_;
    std::list<std::uint64_t> lru_;
    std::unordered_map<const SpriteAsset*, std::uint32_t> ids_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::unordered_map<std::uint64_t, CachedText> texts_;
    std::uint64_t frame_ = 0;
    std::string fontPath_, boldFontPath_;
};

// The path of a font file for a fontconfig pattern ("NanumGothic:bold"), or "".
std::string findFont(const std::string& pattern);

} // namespace dressup
