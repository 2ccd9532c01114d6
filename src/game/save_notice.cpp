#include "game/save_notice.h"

#include "looks/looks_panel.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/language.h"
#include "unlock/adsmanager.h"

namespace dressup {

std::string storeMessage(const World& world, const StoreStatus& status) {
    if (status.foreign) return say(world, "progress.not-this-games");
    if (!status.readable && !status.writable) return say(world, "progress.unreadable-and-unsaved");
    if (!status.readable) return say(world, "progress.unreadable");
    if (!status.writable) return say(world, "progress.unsaved");
    return "";
}

std::string savePendingMessage(const World& world) {
    return say(world, "progress.not-saved-yet");
}

std::string saveLandedMessage(const World& world) {
    return say(world, "progress.saved");
}

SaveNotice::SaveNotice(World& world, const StoreStatus& atStart)
    : world_(world), atStart_(atStart) {}

void SaveNotice::tell(const std::string& message) {
    logLine("store", "telling the player: " + message);
    // A scene without the message panel only logs it.
    Adsmanager* manager = world_.findComponent<Adsmanager>();
    toldOn_ = manager ? manager->self<Adsmanager>() : Ref<Adsmanager>{};
    if (manager) manager->Custompanelopen(message);
}

void SaveNotice::tellAtStart() {
    const std::string message = storeMessage(world_, atStart_);
    if (!message.empty()) tell(message);
}

void SaveNotice::beforeFrame() {
    PreferenceStore& prefs = world_.prefs();
    if (prefs.pendingWrites() == 0) {
        // A slot's message that said its change waits is followed by its own
        // when the change lands.
        if (toldPending_ && !slotTellsLanding_)
            tell(saveLandedMessage(world_));
        else if (unlockOnItsWay_)
            confirmUnlock();
        toldPending_ = unlockOnItsWay_ = slotTellsLanding_ = false;
        return;
    }
    // Values on their way into a page's storage have not failed and are not
    // told; an unlock's message that says its item is not saved yet becomes
    // the unlock's own once they land.
    if (!toldPending_ && prefs.status().writable) {
        unlockOnItsWay_ = unlockOnItsWay_ || unsavedUnlockShown();
        return;
    }
    unlockOnItsWay_ = false;
    const double now = world_.time().realTime;
    // A scene that came since (a reset starts the game anew) is told again.
    const bool sceneChanged = toldPending_ && !world_.get(toldOn_);
    if (!toldPending_ || sceneChanged) {
        if (!toldPending_) lastTry_ = now;
        toldPending_ = true;
        if (atStart_.writable) tellPending();
        return;
    }
    if (now - lastTry_ < kRetrySeconds) return;
    lastTry_ = now;
    prefs.retryPendingWrites();
}

const Adsmanager* SaveNotice::unsavedUnlockShown() const {
    const Adsmanager* manager = world_.findComponent<Adsmanager>();
    const Text* shown = manager ? world_.get(manager->Custompaneltext) : nullptr;
    return shown && shown->text == say(world_, "unlock.unlocked-not-saved-yet") ? manager : nullptr;
}

void SaveNotice::confirmUnlock() {
    // In place: the panel opened for the unlock a moment ago.
    const Adsmanager* manager = unsavedUnlockShown();
    if (Text* text = manager ? world_.get(manager->Custompaneltext) : nullptr)
        text->text = say(world_, "unlock.unlocked");
}

void SaveNotice::tellPending() {
    // An unlock's own message already says its item is not saved yet, and a
    // slot's that its change waits.
    if (const Adsmanager* manager = unsavedUnlockShown())
        toldOn_ = manager->self<Adsmanager>();
    else if (const Adsmanager* shown = waitShown())
        toldOn_ = shown->self<Adsmanager>(), slotTellsLanding_ = true;
    else
        tell(savePendingMessage(world_));
}

const Adsmanager* SaveNotice::waitShown() const {
    const Adsmanager* manager = world_.findComponent<Adsmanager>();
    const Object* panel = manager ? world_.get(manager->Custompanel) : nullptr;
    const Text* shown = manager ? world_.get(manager->Custompaneltext) : nullptr;
    return panel && panel->activeInHierarchy() && shown &&
                   Looks::tellsAWait(world_, shown->text.str())
               ? manager
               : nullptr;
}

} // namespace dressup
