/*
 * Compares the codes that each lock overlay's buttons request with the code the catalogue gives
 * its item. findOutfit supplies the overlay lists, and collectRequests gathers the codes below one
 * overlay. The check stops at the first mismatch, so one message may stand for several wrong
 * overlays. The world is only read.
 */
#include "unlock/overlay_check.h"

#include <optional>
#include <typeinfo>
#include <vector>

#include "dressup/allcosclick.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/catalogue.h"

namespace dressup {

namespace {

// Templates are passed over, and the first other component visited wins.
const Allcosclick* findOutfit(const World& world) {
    const Allcosclick* found = nullptr;
    world.forEachComponent<Allcosclick>([&](const Allcosclick& outfit) {
        const Object* o = world.get(outfit.objectRef());
        if (!found && o && !o->isTemplate()) found = &outfit;
    });
    return found;
}

// The codes that the buttons of the object and its descendants ask Ads to load.
void collectRequests(const World& world, ObjectRef ref, std::vector<std::int32_t>& codes) {
    // Only an argument held as a 32-bit integer is collected. An overlay whose calls all carry
    // another type therefore ends up in the message about having no button.
    const Object* o = world.get(ref);
    if (!o) return;
    for (const Component* c : o->components())
        if (typeid(*c) == typeid(Button))
            for (const ButtonCall& call : static_cast<const Button*>(c)->onClick)
                if (call.component == "Ads" && call.operation == "LoadRewardedAd")
                    if (const auto* code = std::get_if<std::int32_t>(&call.arg))
                        codes.push_back(*code);
    for (ObjectRef child : o->children())
        collectRequests(world, child, codes);
}

} // namespace

std::string checkLockOverlayCodes(const World& world) {
    const Allcosclick* outfit = findOutfit(world);
    if (!outfit) return "";
    for (const CategoryInfo& info : categories()) {
        if (!info.lockable()) continue;
        const std::vector<ObjectRef>& list = outfit->overlays(info.category);
        std::vector<std::int32_t> codes;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ObjectRef overlay = list[i];
            if (!world.exists(overlay)) continue;
            const int item = int(i) + 1;
            const std::int32_t expected = info.itemCodeOf(item);
            // The vector is shared by the overlays of a category; without this, the previous
            // overlay's codes would be judged against this item.
            codes.clear();
            collectRequests(world, overlay, codes);
            // The path is only worked out for the message: the scene has a
            // thousand overlays.
            const auto where = [&] {
                return "lock overlay " + world.pathOf(overlay) + " of " + std::string(info.name) +
                       " item " + std::to_string(item);
            };
            if (codes.empty())
                return where() + " has no button calling Ads.LoadRewardedAd (its code is " +
                       std::to_string(expected) + ")";
            // Every call has to match: one right button does not make up for a wrong one beside
            // it.
            for (const std::int32_t code : codes)
                if (code != expected)
                    return where() + " calls Ads.LoadRewardedAd with " + std::to_string(code) +
                           ", which is not its code " + std::to_string(expected);
        }
    }
    return "";
}

} // namespace dressup
