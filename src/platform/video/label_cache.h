#pragma once
// The first frame's labels, kept as pixels between runs.
//
// Rendering the start screen's labels takes SDL_ttf, opened at run time, and
// a millisecond of opening sizes and rendering glyphs before the first frame.
//
// Rules:
// - The labels the renderer prepares for the first frame (Renderer::prepare)
//   and those the first frame renders itself (a label changed at start, the
//   other language) are kept in the player's cache folder
//   ($XDG_CACHE_HOME/dressup/labels.bin, ~/.cache when unset or relative):
//   for each, how it looks (its text, size, weight, colour, width and
//   alignment), the font file it was rendered from with that file's size and
//   modification time, and its pixels.
// - A label is taken from the file only when all of that is the same; a
//   changed or replaced font file renders it anew. After a first frame that
//   rendered any label, the file is written again with that frame's labels
//   only (those taken from it and those rendered), aside and then renamed.
// - A file that cannot be read, or does not read to its end as written, is
//   ignored and written anew; one that cannot be written costs only the time.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace dressup {

class LabelCache {
  public:
    explicit LabelCache(std::string file) : file_(std::move(file)) {}

    // The label's pixels as a new surface (the caller frees it), or nullptr.
    SDL_Surface* find(const std::string& look, const std::string& fontFile);
    // Keeps a label just rendered from the font file, for the next save().
    void keep(const std::string& look, const std::string& fontFile, const SDL_Surface* pixels);
    // Writes the labels found or kept since the last save, when any was kept.
    void save();

  private:
    struct Label {
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels; // ARGB8888, rows packed
    };
    std::string keyOf(const std::string& look, const std::string& fontFile);
    void read();

    const std::string file_;
    bool read_ = false;
    bool kept_ = false;
    std::unordered_map<std::string, std::string> fontIds_; // file -> its size and time
    std::unordered_map<std::string, Label> stored_;        // as read
    std::unordered_map<std::string, Label> used_;          // found or kept since the save
};

std::string defaultLabelCachePath();

} // namespace dressup
