#pragma once
// The look as the dressing screen shows it: read off its layers and stickers,
// and put on them.
//
// Rules:
// - What the character wears is the sprite each layer shows: item n of a
//   category is element n - 1 of the category's list in Allcosclick, the
//   transparent sprite is an empty layer and Menubasic's white is the plain
//   background. A sprite in no list reads as an empty part.
// - Stickers are the placed copies of the sticker template that stay after
//   this frame, back to front (drawing order, then the order they were made).
// - A look is put on in full: every part is set, stickers placed anew. A part
//   that cannot be (a locked item, a number the screen has no picture for) is
//   left as the screen had it and counted.
#include <optional>
#include <string>
#include <vector>

#include "looks/look.h"
#include "platform/core/handle.h"

namespace dressup {

class World;
class Allcosclick;

struct ScreenLook {
    Look look;
    bool held = false;   // a sticker is held: the change is not made yet
    bool settled = true; // false while a let-go sticker may still meet the trash can
};
std::optional<ScreenLook> readScreenLook(const World& world);

// The screen's number of back hairs.
int backHairsOf(const World& world);

// Whether item `item` of `category` is unlocked on this machine.
bool itemUnlocked(const World& world, CostumeCategory category, int item);

struct PutOn {
    int lockedLeftOff = 0;
    std::vector<std::string> leftOut; // one line per part left off
};
PutOn putOnScreen(World& world, const Look& look);

} // namespace dressup
