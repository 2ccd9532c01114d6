#pragma once
// The look on the dressing screen: its items and its placed stickers, and
// putting a look on them.
//
// Rules:
// - The items are the worn look that Allcosclick holds; nothing is read off
//   the layers.
// - Stickers are the placed copies of the sticker template that stay after
//   this frame, back to front (drawing order, then the order they were made).
// - A look is put on in full: its items as one change of the worn look, its
//   stickers placed anew (those already as the look has them stay). A part
//   that cannot be put on (a locked item, a number the screen has no picture
//   for) is left as the screen had it and counted.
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
