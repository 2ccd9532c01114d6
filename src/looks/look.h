#pragma once
// A look: what the player has made of the picture, as item choices.
//
// Rules:
// - A look holds the head, the back hair, the one body item (its category and
//   its number within it), the background and the placed stickers, back to
//   front. Numbers are 1-based; 0 means the part is empty (a cleared layer, no
//   back hair, the plain white background).
// - A sticker keeps its picture number, its world position and its size, turn
//   (degrees) and mirroring; a sticker that has never been resized keeps 1, 0
//   and false.
// - A look is written as a small versioned JSON text (the kept look, the slots
//   and the picture chunk all hold this text). Reading it never fails as a
//   whole for a bad part: an unknown category, a number out of range or a
//   sticker without a picture is left out with a line saying so, and the rest
//   is read. Only a text that is not a look at all (not JSON, not an object,
//   nested deeper than any look, a version this game does not know) is
//   refused. A line quotes at most the start of the value it leaves out.
//
// The look on the screen. What the character wears is one Look value, the
// worn look, held by the dressing screen's Allcosclick; the layers are drawn
// from it and never read back. It changes in one place, Allcosclick::wear, and
// only through it: the dressing operations (the item buttons, the back hair
// taken off, an item unlocked by a video or the Free gift), the cleared
// picture (Menubasic), the saved outfit (Characterload), a random outfit
// (Randomcharacter) and a look put on (the keeper's undo, redo, slots,
// pictures and previews, through look_screen.h).
// Each change is followed in the same step, before anything else runs, in
// this order: the layers whose part changed show it (head, hairback, body,
// the background picture), then the followers are told in the order they
// were added: the skin and headwear layers (Skinmatch) and the worn marks
// (Wornmark). The placed stickers are objects the player moves by hand; a
// look's stickers are read off them. At the end of the frame the keeper
// (look_keeper.h) takes the worn look and the stickers and, when they differ
// from what it kept, writes the look to the kept-look store before the frame
// is drawn.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/catalogue.h"

namespace dressup {

struct PlacedSticker {
    int sticker = 0;
    float x = 0, y = 0;
    float scale = 1;
    float turn = 0;
    bool mirror = false;
    bool operator==(const PlacedSticker&) const = default;
};

struct Look {
    int head = 0;
    int hair = 0;
    CostumeCategory bodyCategory = CostumeCategory::Dress;
    int body = 0;
    int background = 0;
    std::vector<PlacedSticker> stickers;
    bool operator==(const Look&) const = default;
};

// The item of category `c` the look wears (0: none; stickers are no item).
int itemIn(const Look& look, CostumeCategory c);
// Puts item `item` of category `c` on the look in place of what its layer
// wore (0 takes the item off).
void setItem(Look& look, CostumeCategory c, int item);

constexpr int kLookVersion = 1;
// More stickers than any picture needs; a text naming more is cut there.
constexpr std::size_t kMaxStickers = 500;
// Texts longer than this are no look of ours.
constexpr std::size_t kMaxLookText = 256 * 1024;
// A look nests three deep (the look, its list of stickers, a sticker); a text
// with values nested deeper than this is refused before any walk over its values, which recurse.
constexpr int kMaxLookDepth = 16;
// How many parts left out a reading names; the rest are counted in one line.
constexpr std::size_t kMaxLeftOutLines = 32;

std::string writeLook(const Look& look);

struct LookReading {
    std::optional<Look> look;         // empty: refused as a whole
    std::string refused;              // why, when refused
    std::vector<std::string> leftOut; // one line per part left out
};
// `backHairs` is the number of back hairs the screen has (the catalogue leaves
// it to the scene).
LookReading readLook(std::string_view text, int backHairs);

} // namespace dressup
