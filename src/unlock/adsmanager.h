#pragma once
// Adsmanager: unlocks one item by its item code and confirms it to the player.
//
// Rules:
// - Checkopen decodes a code by the block of a thousand codes it lies in, each
//   block a flag store's (catalogue.h): 0-999 the heads (Headopen), 1000-1999
//   the body items of the category whose flags hold code - 1000 (nothing from
//   1777 on), 2000-2999 the backgrounds, 3000-3999 the stickers; a code of no
//   category's flags, as 1000 and 2000, is nothing. Then the item the code
//   names, if any, is put on (dressed, shown or placed), and for every code the
//   message panel shows "잠금해제 되었습니다!" ("Unlocked!" in English) once
//   the unlock's flag is saved; a flag that could not be written yet (it
//   stays pending in the store) gets another message instead: unlocked
//   for this session, not saved yet. A flag on its way into a durable copy (a
//   page's storage), which has not failed, holds the message back until the
//   copy holds it, for up to kSaveWaitSeconds: the player is not told for a
//   moment that the item is not saved when it is about to be.
// - An unlock routine takes a flag number of its category's store (for body
//   categories the global body number). Outside the category's range it does
//   nothing; inside, it writes 1 to the flag (on disk before it returns) and has
//   Lockopen hide the category's unlocked overlays. Backopen also takes
//   104-120, which no overlay shows.
// - Nothing here writes any value but 1, and a free item is written again.
// - Custompanelopen sets the panel's text and switches the panel off and on, so
//   whatever its appearance starts runs anew; nothing here hides it.
// - Lockopen comes from the scene data or a look-up by type before the first
//   frame.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "state/catalogue.h"

namespace dressup {

class Lockopen;

class Adsmanager : public Component {
  public:
    static constexpr double kSaveWaitSeconds = 1.0;

    ObjectRef Custompanel;
    Ref<Text> Custompaneltext;
    Ref<dressup::Lockopen> Lockopen;

    void Checkopen(std::int32_t check);
    // Checkopen's steps: the unlock a code asks for (false when its flag is
    // not saved yet), and putting on the item it names (the screen's
    // Allcosclick dresses it; a sticker is placed).
    bool unlockCode(std::int32_t check);
    void wear(std::int32_t code);
    void Custompanelopen(const std::string& custom);

    // The unlock routine of a category (Headopen, Dressopen, Pajamaopen, ...):
    // unlocks flag `count` of the category's store if the category takes it;
    // false when it did and the flag is not saved yet.
    bool unlock(CostumeCategory c, std::int32_t count);

    void onStart() override;
    void onUpdate() override;

  private:
    dressup::Lockopen* locks();
    void tellUnlock(bool saved);

    bool awaitingSave_ = false; // an unlock's message waits for its flag's copy
    double awaitingSince_ = 0;
};

void registerAdsmanager(TypeRegistry& r);

} // namespace dressup
