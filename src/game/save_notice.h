#pragma once
// What the player is told about saving progress, and the retry of writes that
// did not land.
//
// Rules:
// - At start the message panel tells a progress file that could not be read,
//   will not be saved, or was not the game's (storeMessage).
// - While any write waits, it is tried again every kRetrySeconds of the
//   game's clock, on the game's own thread.
// - When writes start to wait, the panel says progress could not be saved and
//   that the game keeps trying, unless it already says so for an unlock or a
//   slot of My looks (which says itself when its change lands); when
//   everything waiting has landed it says progress is saved. A scene that
//   comes while writes wait (a reset starts the game anew) is told again. A
//   store that could not be written from the start says nothing more until
//   its writes land.
// - Writes on their way into a page's storage, not failed, are not told: an
//   unlock's message that says its item is not saved yet says it is unlocked
//   once they land, in place.
// - LanguageTexts are in the interface language (state/language.h).
#include <string>

#include "platform/core/handle.h"
#include "platform/store/preference_store.h"

namespace dressup {

class Adsmanager;
class World;

inline constexpr double kRetrySeconds = 2.0;

// "" when all is well.
std::string storeMessage(const World& world, const StoreStatus& status);
std::string savePendingMessage(const World& world);
std::string saveLandedMessage(const World& world);

class SaveNotice {
  public:
    SaveNotice(World& world, const StoreStatus& atStart);
    // Tells the start's message; then call beforeFrame() before every frame.
    void tellAtStart();
    void beforeFrame();

  private:
    void tell(const std::string& message);
    void tellPending();
    void confirmUnlock();
    // The scene's Adsmanager when its panel says an unlock is not saved yet.
    const Adsmanager* unsavedUnlockShown() const;
    // The scene's Adsmanager when its panel says a slot's change waits.
    const Adsmanager* waitShown() const;

    World& world_;
    StoreStatus atStart_;
    bool toldPending_ = false;
    bool unlockOnItsWay_ = false;   // an unlock's message waits for a page's storage
    bool slotTellsLanding_ = false; // My looks says when the slot's change lands
    Ref<Adsmanager> toldOn_;        // whose message panel told it
    double lastTry_ = 0;
};

} // namespace dressup
