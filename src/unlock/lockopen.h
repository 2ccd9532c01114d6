#pragma once
// Lockopen: hides the lock overlays of unlocked items.
//
// Rules:
// - One routine per lockable category (every category but Overalls). It reads
//   the flag of every item of the category, in item order, from the category's
//   flag store, and hides overlay n - 1 of the category's list in Allcosclick
//   for every item n whose flag reads exactly 1. Any other value leaves the
//   overlay as it is.
// - Overlays are only ever hidden, never shown; calling a routine twice is the
//   same as calling it once. Nothing is written and nothing is cached.
// - The ranges are the catalogue's items, not the stores' sizes: Back104 and
//   up, Sticker91 and up and Body777 and up hide nothing.
// - The Allcosclick field comes from the scene data or, when the scene leaves it
//   empty, from a look-up by type before the first frame.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "state/catalogue.h"

namespace dressup {

class Allcosclick;

class Lockopen : public Component {
  public:
    Ref<dressup::Allcosclick> Allcosclick;

    // The lock routine of a category (Hedlockopen, Dresslockopen, ...).
    void refresh(CostumeCategory c);

    void onStart() override;

  private:
    dressup::Allcosclick* outfit();
};

void registerLockopen(TypeRegistry& r);

} // namespace dressup
