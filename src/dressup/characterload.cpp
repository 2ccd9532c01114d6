/*
 * Copies the worn look, replaces the parts for which the saved outfit names an item, and puts the
 * result on with a single wear call, so followers are told at most once.
 */
#include "dressup/characterload.h"

#include <string>

#include "dressup/allcosclick.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

namespace {
using C = CostumeCategory;

// Returns its first argument unchanged, so a condition can test a number and log the failure in
// one step.
bool named(bool found, const char* what, std::int32_t number) {
    if (!found)
        logLine("outfit", std::string("saved ") + what + " " + std::to_string(number) +
                              " names no item; left as it is");
    return found;
}

// Checks against the catalogue only; wear checks the number again against the sprites the screen
// has.
bool inCategory(C c, std::int32_t item) {
    return item >= 1 && item <= categoryInfo(c).items;
}
} // namespace

void Characterload::Characteropen1() {
    Datacharacter& saved = Datacharacter::Instance();
    if (saved.Character1() != 1) return;
    Allcosclick* outfit = world().findComponent<Allcosclick>();
    if (!outfit) return logLine("outfit", "no outfit to dress from the saved one");
    Look look = outfit->look();
    if (const std::int32_t head = saved.Head1(); named(inCategory(C::Head, head), "head", head))
        look.head = head;
    const std::int32_t picture = saved.Body1();
    // The stored number counts body pictures, so it is translated into a category and an item, and
    // both are set together.
    if (const auto item = itemOfFlag(FlagStore::Body, picture);
        named(item.has_value(), "body item", picture)) {
        look.bodyCategory = item->category->category;
        look.body = item->item;
    }
    if (const std::int32_t back = saved.Back1();
        named(inCategory(C::Background, back), "background", back))
        look.background = back;
    outfit->wear(look);
}

} // namespace dressup
