#pragma once
// Test: the reset of the whole game.
//
// Rules: Delall erases every key of the preference store (settings, unlock
// flags, saved outfit) and the kept look, its slots and its history, so
// everything reads its default again, then has the scene's Scenemove change to
// "fight" behind its "Loading..." message. Without a Scenemove the store is
// still erased and the scene stays.
#include "platform/core/component.h"

namespace dressup {

class Test : public Component {
  public:
    void Delall();
};

} // namespace dressup
