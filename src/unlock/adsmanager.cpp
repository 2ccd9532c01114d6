/*
 * Unlocks items and tells the player how it went. Checkopen turns an item code into a flag through
 * unlockCode, puts the item on through wear, and then either shows the message or leaves it to
 * onUpdate, which waits for the preference store. awaitingSave_ and awaitingSince_ carry that wait
 * from frame to frame. unlock writes the flag first and refreshes the overlays after, because
 * Lockopen reads the flags.
 */
#include "unlock/adsmanager.h"

#include "dressup/allcosclick.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/flag_stores.h"
#include "state/language.h"
#include "unlock/lockopen.h"

namespace dressup {

void Adsmanager::onStart() {
    if (!world().get(Lockopen)) locks();
}

dressup::Lockopen* Adsmanager::locks() {
    // A found Lockopen is kept in the field, so the search by type runs again only when the handle
    // no longer leads to one.
    if (auto* found = world().get(Lockopen)) return found;
    auto* found = world().findComponent<dressup::Lockopen>();
    if (found) Lockopen = found->self<dressup::Lockopen>();
    return found;
}

void Adsmanager::Checkopen(std::int32_t check) {
    const bool saved = unlockCode(check);
    wear(check);
    // When the store cannot be written there is nothing to wait for, and the message goes out at
    // once.
    if (!saved && world().prefs().status().writable) {
        // Not failed: on its way into the durable copy.
        awaitingSave_ = true;
        awaitingSince_ = world().time().realTime;
        return;
    }
    tellUnlock(saved);
}

void Adsmanager::onUpdate() {
    if (!awaitingSave_) return;
    const PreferenceStore& prefs = world().prefs();
    // Counts the whole store's pending writes, so another flag still on its way also holds the
    // message back.
    const bool landed = prefs.pendingWrites() == 0;
    if (!landed && prefs.status().writable &&
        world().time().realTime - awaitingSince_ < kSaveWaitSeconds)
        return;
    // Cleared before the message, so that it is shown once. When the wait ran out or the store
    // stopped being writable, landed is false and the text says not saved yet.
    awaitingSave_ = false;
    tellUnlock(landed);
}

void Adsmanager::tellUnlock(bool saved) {
    Custompanelopen(say(world(), saved ? "unlock.unlocked" : "unlock.unlocked-not-saved-yet"));
}

void Adsmanager::wear(std::int32_t code) {
    const auto item = itemOfCode(code);
    if (!item) return;
    if (auto* outfit = world().findComponent<Allcosclick>())
        outfit->dress(item->category->category, item->item);
}

bool Adsmanager::unlockCode(std::int32_t check) {
    if (const auto flag = unlockFlagOfCode(check))
        return unlock(flag->category->category, flag->flag);
    // No flag belongs to the code, so nothing is left unsaved and the result is true.
    return true;
}

bool Adsmanager::unlock(CostumeCategory c, std::int32_t count) {
    const CategoryInfo& info = categoryInfo(c);
    // A number out of range also returns true: nothing was written, so nothing waits to be saved.
    if (!info.lockable() || count < info.firstFlag || count > info.lastUnlockFlag()) return true;
    writeFlag(info.store, count, 1);
    if (dressup::Lockopen* l = locks())
        l->refresh(c);
    else
        logLine("unlock", std::string(info.unlockRoutine) + ": no Lockopen to hide the lock");
    return world().prefs().isSaved(flagKey(info.store, count));
}

void Adsmanager::Custompanelopen(const std::string& custom) {
    if (Text* text = world().get(Custompaneltext))
        text->text = custom;
    else
        logLine("unlock", "Custompanelopen: no Custompaneltext for \"" + custom + "\"");
    if (!world().exists(Custompanel)) return logLine("unlock", "Custompanelopen: no Custompanel");
    // Off first, since switching on a panel that is already on would start nothing.
    world().setActive(Custompanel, false);
    world().setActive(Custompanel, true);
}

void registerAdsmanager(TypeRegistry& r) {
    using A = Adsmanager;
    auto type = r.add<Adsmanager>("Adsmanager")
                    .field("Custompanel", &A::Custompanel)
                    .field("Custompaneltext", &A::Custompaneltext)
                    .field("Lockopen", &A::Lockopen)
                    .op("Checkopen", &A::Checkopen)
                    .op("Custompanelopen", &A::Custompanelopen);
    for (const CategoryInfo& info : categories()) {
        // Copied so that each operation keeps its own category after the loop has moved on.
        const CostumeCategory c = info.category;
        if (info.lockable())
            type.op(std::string(info.unlockRoutine),
                    [c](A& a, std::int32_t count) { a.unlock(c, count); });
    }
}

} // namespace dressup
