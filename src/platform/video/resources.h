#pragma once
// Packaged resources: sprites and sounds found by name under one root folder.
//
// A sprite named "back/12" is the file <root>/res/back/12.png; a sound named
// "music" is <root>/res/music.wav. Names are interned: asking twice gives the
// same asset. Its size is its canvas: the build's picture index gives it for a
// picture cut to the part that shows (picture_index.h), else the build's list
// of sizes, else it is read from the file header without decoding it (pixels
// are decoded lazily by the renderer, into a bounded cache). A missing resource
// yields an empty sprite and one log line per name.
//
// The lists are read at the first look-up of a sprite.
//
// The list of sizes, res/sizes.txt, names every packaged picture with the size
// of its file, one "name width height" a line. The build writes it after the
// pictures and again whenever one of them is drawn again, so a scene of a
// couple of thousand pictures opens none of them to learn their sizes.
// - A size or a place is only taken from a list when the picture's folder holds
//   its file (each folder is read once); a picture missing from the folder or
//   from the lists is looked for on its own, so a missing one is still
//   reported and a new one still found.
// - A line that does not read is skipped with a log line naming the file and
//   the line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/picture_index.h"

namespace dressup {

struct SpriteAsset {
    std::string name;
    std::string path;
    int width = 0; // the canvas
    int height = 0;
    // The part of the canvas the file holds; width 0: the whole canvas.
    int partX = 0, partY = 0, partWidth = 0, partHeight = 0;
};

// A sprite by value: a pointer to an interned asset, or empty.
class Sprite {
  public:
    Sprite() = default;
    explicit Sprite(const SpriteAsset* asset) : asset_(asset) {}
    bool empty() const { return asset_ == nullptr; }
    const SpriteAsset* asset() const { return asset_; }
    const std::string& name() const;
    int width() const { return asset_ ? asset_->width : 0; }
    int height() const { return asset_ ? asset_->height : 0; }
    friend bool operator==(const Sprite&, const Sprite&) = default;

  private:
    const SpriteAsset* asset_ = nullptr;
};

struct AudioClip {
    std::string name; // empty: no clip
    std::string path;
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

class Resources {
  public:
    // root holds res/ and data/.
    explicit Resources(std::string root);
    // An empty sprite, told once on the log with its name, when the picture is missing.
    Sprite sprite(std::string_view name);
    // Whether res/ holds the picture, found without a log line when it does
    // not (for pictures only some items have).
    bool has(std::string_view name);
    // Every picture asked for and missing so far, by name, in order.
    std::vector<std::string> missingPictures() const;
    AudioClip audio(std::string_view name);
    const std::string& root() const { return root_; }
    std::string dataPath(std::string_view relative) const;

  private:
    struct Size {
        int width = 0, height = 0;
    };
    // Whether the picture's folder holds its file, by the folder's one reading.
    bool folderHolds(std::string_view name);
    void readLists();

    std::string root_;
    bool listsRead_ = false;
    std::unordered_map<std::string, PicturePlace> places_;
    std::unordered_map<std::string, Size> sizes_;
    // Hashes and compares texts and views of them alike: look-ups by a part of a
    // name make no string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
    // The pictures each folder holds, by name without ".png", each folder read once.
    std::unordered_map<std::string, TextSet, TextHash, std::equal_to<>> folders_;
    using Folder = std::pair<const std::string, TextSet>;
    const Folder* lastFolder_ = nullptr; // the last folderHolds looked in
    // Reads the folder's pictures into folders_.
    const Folder& readFolder(std::string_view folder);
    // Each keyed by a view of its own name.
    std::unordered_map<std::string_view, std::unique_ptr<SpriteAsset>, TextHash, std::equal_to<>>
        sprites_;
    // Interns an asset not yet interned.
    Sprite intern(std::unique_ptr<SpriteAsset> asset);
    std::unordered_map<std::string, bool> missingLogged_;
};

// Width and height from a PNG file's header, without decoding the pixels.
bool readPngSize(const std::string& path, int& width, int& height);

// One line of the list of sizes: false for a comment, an empty line or a bad
// one (why is set for a bad one). A name may hold spaces: the numbers are last.
bool parsePictureSizeLine(std::string_view line, std::string& name, int& width, int& height,
                          std::string& why);
std::string pictureSizeLine(const std::string& name, int width, int height);
inline constexpr const char* kPictureSizesFile = "sizes.txt"; // in res/

// The folder holding res/ and data/: the override if given (or $DRESSUP_ROOT),
// else next to the executable, else <exe>/../share/dressup.
std::string findResourceRoot(const std::string& argv0, const std::string& override);

} // namespace dressup
