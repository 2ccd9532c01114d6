#pragma once
// Backkey: what Esc (and a browser's back button) does on a screen: it closes
// the topmost open panel, one panel a press.
//
// Rules:
// - `panels` lists the panels topmost first; `closers` holds, at the same
//   place, the button that closes each of them as the player would close it
//   (its calls run, sound included). A closer that is no button (the message
//   panel, which closes by itself, names itself) just switches the panel off.
// - The first panel of the list that is shown (active in the hierarchy) is the
//   one closed; a panel hidden with its parent does not count. When none is
//   shown, nothing happens.
// - A screen whose menus are hidden lists the button that brings them back as
//   a panel of its own, with itself as the closer.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

class World;

class Backkey : public Component {
  public:
    std::vector<ObjectRef> panels;
    std::vector<ObjectRef> closers;

    void Back() { closeTop(); }
    // Closes the topmost shown panel; false when none was shown.
    bool closeTop();
};

// Presses back on the scene's Backkey, if it has one: the one entry for Esc and
// for a browser's back button.
bool pressBack(World& world);

} // namespace dressup
