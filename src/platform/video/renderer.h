#pragma once
// Draws the world into an SDL renderer on the 720 x 1280 logical screen.
//
// Rules:
// - One order for world sprites and interface elements (draw_order.h).
// - Pictures are decoded on first use at the size they are drawn, into a cache
//   bounded by bytes; the least recently drawn go first. Nothing is decoded for
//   hidden objects, nor for what lies under an opaque full-screen image.
// - A picture is asked for from the picture source (picture_source.h) and
//   drawn once it has arrived: decoded on the decoding threads on the desktop,
//   fetched then decoded in a page. Meanwhile the image or sprite keeps
//   showing its previous picture, so no frame waits for an interface picture.
//   A frame that must show one (a world sprite, a complete draw for a shot or
//   a capture, a page's first frame) waits for it through the same request.
// - Text is rendered with a Hangul font found through fontconfig
//   (fonts.h; its file mapped once for every size) and kept per widget
//   until its text, size, colour or rect changes; a widget made again takes the
//   picture of the same text from one not drawn in that frame. A frame that draws nothing again
//   spends about a millisecond rendering the texts of hidden widgets, so that a
//   panel opening for the first time finds its labels ready.
// - A frame is first listed as drawing steps, then drawn. When the target keeps
//   its pixels between frames (the offscreen screen of a headless run, a
//   window's frame texture), only the places where the list differs from the
//   last frame's are drawn again, clipped; new steps that come over the frame
//   (a panel) are drawn over it as it is. What a large panel or an opaque
//   full-screen image hides is kept, a few deep, and put back when it goes.
//   Captures and complete draws redraw everything. Textures a frame's list uses
//   are destroyed only after the frame is drawn.
#include <SDL.h>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/system/mapped_file.h"
#include "platform/video/fonts.h"
#include "platform/video/frame_change.h"
#include "platform/video/picture_decode.h"
#include "platform/video/picture_source.h"
#include "platform/video/resources.h"

typedef struct _TTF_Font TTF_Font;

namespace dressup {

class World;

class Renderer {
  public:
    using Decoded = DecodedPicture;

    // decoders: threads that decode interface pictures ahead of drawing them;
    // fonts: the files texts are drawn with.
    explicit Renderer(SDL_Renderer* sdl, std::size_t cacheBytes = 96u << 20, int decoders = 0,
                      FontFiles fonts = findGameFonts());
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears and draws every active drawable, leaving out the given subtrees.
    // Interface pictures still decoding show the image's previous picture, unless
    // complete is set: then drawing waits for them.
    void draw(const World& world, const std::vector<ObjectRef>& leaveOut = {},
              bool complete = false);
    // Waits for every picture being decoded and keeps it.
    void finishPending();
    // Queues a picture for the decoding threads (no-op when cached or queued);
    // where pictures arrive over time, asks for it and decodes it before
    // anything the screen shows.
    void prefetch(const SpriteAsset& asset, int w, int h);
    // Pictures arrive over time and are decoded on the drawing thread: arrived
    // tells whether a picture's file is here, asking for it when not (and true
    // for a file that will never come, which then draws nothing). Each frame
    // asks for a few of the files it lacks and decodes what has arrived until
    // `seconds` have passed since it began drawing, one picture at least, the
    // nearest to be seen first.
    using Arrived = PictureSource::Arrived;
    void takePicturesOverTime(Arrived arrived, double seconds) {
        source_.arriveOverTime(std::move(arrived), seconds);
    }
    // Whether the last frame drew every picture it shows, none still on its way.
    bool lastFrameWhole() const { return lastMissing_ == 0; }
    std::size_t cachedBytes() const { return cacheBytes_; }
    std::size_t cachedPictures() const { return pictures_.size(); }
    // Whether a picture asked for is still being decoded (the last frame drawn
    // left something out).
    bool decoding() const { return source_.pending(); }
    // Forgets every cached text (a new scene), keeping the pictures.
    void forgetTexts();
    // The files texts are drawn with from now on (found after the renderer was
    // made, or another language's): the texts drawn so far are drawn again.
    void setFonts(FontFiles fonts);
    // The target keeps its pixels from one frame to the next, so a frame may
    // draw only what changed.
    void setKeepsFrame(bool keeps) { keepsFrame_ = keeps; }
    // The target lost its pixels: the next frame draws everything.
    void forgetFrame() { lastComplete_ = false; }
    // Pixels the last frame drew again (the whole screen when it drew all).
    long long lastDrawnPixels() const { return lastDrawnPixels_; }
    // The places of the target drawn again since the last call: what a copy of
    // the target shown elsewhere (a page's canvas) must take again.
    std::vector<SDL_Rect> takeDrawnPlaces() { return std::exchange(drawnPlaces_, {}); }
    // Texts the last frame rendered for the widgets it drew.
    int lastRenderedTexts() const { return lastRenderedTexts_; }
    // Drawing steps the last frame ran (pictures copied, rectangles filled).
    int lastDrawnSteps() const { return lastDrawnSteps_; }

  private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        SDL_Rect crop{}; // where the texture lies within the drawn size: clear borders are cut
        std::size_t bytes = 0;
        bool opaque = false;
        std::list<std::uint64_t>::iterator lru;
    };
    struct Shown {
        std::uint64_t key;
        SDL_FRect dst;
        int w, h;
    };
    struct CachedText {
        std::string text;
        int size = 0, width = 0, height = 0;
        std::uint32_t color = 0;
        std::string align;
        bool bold = false;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t frame = 0;
    };

    std::uint64_t pictureKey(const SpriteAsset& asset, int w, int h);
    // The cached picture, asking the source for it when missing: nullptr until
    // it has arrived. needed: this frame must show it; rank: how near it is to
    // be seen (a lower one comes first where pictures arrive over time).
    const Picture* picture(const SpriteAsset& asset, int w, int h, bool needed, int rank = 0);
    const Picture* install(std::uint64_t key, Decoded decoded);
    // Keeps each picture the source hands over.
    PictureSource::Take keeper();
    void blit(const Picture& p, const SDL_FRect& dst, int w, int h, std::uint8_t r, std::uint8_t g,
              std::uint8_t b, std::uint8_t a);
    // Texture bookkeeping: every texture made is known by an identity, and one
    // given up is destroyed after the frame being listed is drawn.
    SDL_Texture* makeTexture(SDL_Surface* surface);
    void retire(SDL_Texture* texture);
    void pushCopy(SDL_Texture* texture, const SDL_FRect& dst, bool whole, std::uint8_t r,
                  std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // Draws the listed frame: everything, or only where it differs from the last.
    // covered: the frame starts at an opaque full-screen image over the game.
    void drawListed(bool everything, bool covered);
    FrameChange changeSinceLast(bool compare, bool covered, const std::vector<std::uint64_t>& keys,
                                const std::vector<SDL_Rect>& bounds, bool& restored);
    void keepUnderlay(std::vector<std::uint64_t> keys, std::vector<SDL_Rect> bounds);
    void forgetUnderlays(std::size_t from);
    void run(const DrawOp& op);
    // An image's or a sprite's picture at dst, or while it decodes the picture
    // the same drawer showed last (moves: drawn where the sprite now stands);
    // wait: decode it now instead.
    void drawPicture(const class Component& c, const SpriteAsset& asset, const SDL_FRect& dst,
                     const Color& color, float shade, bool moves, bool wait);
    void listObject(const World& world, ObjectRef r, bool complete);
    // Forgets the texts and remembered pictures of widgets long not drawn.
    void forgetStale();
    // A rectangle of one colour, blended when the colour is translucent.
    void fill(const Rect& rect, const Color& color, float shade);
    // Whether the object is an opaque image over the whole screen.
    bool coversScreen(const World& world, ObjectRef r) const;
    TTF_Font* font(int size, bool bold);
    void drawText(const class Text& text, const Rect& rect, std::uint64_t key);
    // The widget's rendered text, rendered again when it changed.
    CachedText& textFor(const class Text& text, const Rect& rect, std::uint64_t key);
    // Renders the texts of hidden widgets for about `seconds`.
    void prepareHiddenTexts(const World& world, double seconds);
    void trim();

    SDL_Renderer* sdl_;
    bool software_ = false;
    std::size_t budget_;
    std::size_t cacheBytes_ = 0;
    std::unordered_map<std::uint64_t, Picture> pictures_;
    std::list<std::uint64_t> lru_;
    std::unordered_map<const SpriteAsset*, std::uint32_t> ids_;
    std::unordered_map<int, TTF_Font*> fonts_;
    // Each font file mapped once, every size read from the mapping: FreeType
    // then reads glyphs from memory instead of seeking in the file for each one.
    std::unordered_map<std::string, MappedFile> mappedFonts_;
    const MappedFile& mappedFont(const std::string& path);
    std::unordered_map<std::uint64_t, CachedText> texts_;
    std::unordered_map<std::string, std::uint64_t> textsByLook_; // a text's look -> its widget
    int lastRenderedTexts_ = 0;
    bool hiddenTextsReady_ = false;   // every hidden widget's text was up to date
    std::uint64_t hierarchySeen_ = 0; // the world's hierarchy when that was found
    std::uint64_t frame_ = 0;
    std::string fontPath_, boldFontPath_;
    std::unordered_map<std::uint64_t, Shown> shown_;        // per image: the picture last drawn
    std::unordered_map<std::uint64_t, SDL_Texture*> fills_; // translucent fills (software)
    std::unordered_map<SDL_Texture*, std::uint64_t> textureIds_;
    std::uint64_t nextTextureId_ = 1;
    std::vector<SDL_Texture*> retired_;
    std::vector<DrawOp> ops_; // the frame being listed
    // The turn and mirroring of the sprite being listed, about its centre on
    // the screen (pushCopy gives them to its steps).
    float turn_ = 0;
    bool mirror_ = false;
    SDL_FPoint centre_{};
    std::vector<std::uint64_t> lastKeys_; // the last frame drawn, step by step
    std::vector<SDL_Rect> lastBounds_;
    bool keepsFrame_ = false;
    std::vector<SDL_Rect> drawnPlaces_;
    bool lastComplete_ = false; // the last frame was drawn whole and can be compared with
    long long lastDrawnPixels_ = 0;
    int lastDrawnSteps_ = 0;
    // What lay under a panel or an opaque full-screen image (an advertisement)
    // when it came: the pixels and their steps, put back when it goes instead of
    // drawing the whole game again. Empty keys: none kept.
    bool lastCovered_ = false;
    struct Underlay {
        SDL_Texture* texture;
        std::vector<std::uint64_t> keys;
        std::vector<SDL_Rect> bounds;
    };
    std::vector<Underlay> underlays_;          // the one kept last at the back
    std::vector<SDL_Texture*> spareUnderlays_; // pictures for the next ones

    // Pictures (by key) that did not decode, and the assets (by id) already told.
    std::unordered_set<std::uint64_t> undecodable_;
    int lastMissing_ = 0; // pictures the last frame showed missing or old
    std::unordered_set<std::uint64_t> toldUndecodable_;
    PictureSource source_;
};

} // namespace dressup
