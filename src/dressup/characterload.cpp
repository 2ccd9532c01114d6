/*
 * Puts saved sprites on the character's head, body and background by way of one range-checked
 * lookup. The three layers are handled one by one, so a bad number or a missing target skips that
 * layer and the others are still dressed.
 */
#include "dressup/characterload.h"

#include <string>

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

namespace {
// Element number - 1 of the list, or nothing when the number is outside it.
const Sprite* element(const std::vector<Sprite>& list, std::int32_t number, const char* what) {
    // Numbers start at 1: in a list of 5, number 5 gives index 4 and number 6 gives nothing.
    // Without the lower bound, 0 would pass the size test and wrap to a huge index.
    if (number >= 1 && std::size_t(number) <= list.size()) return &list[std::size_t(number) - 1];
    logLine("outfit", std::string("saved ") + what + " " + std::to_string(number) +
                          " is not in the list of " + std::to_string(list.size()));
    return nullptr;
}
} // namespace

void Characterload::Characteropen1() {
    Datacharacter& saved = Datacharacter::Instance();
    if (saved.Character1() != 1) return;
    if (const Sprite* s = element(headchange, saved.Head1(), "head"))
        if (auto* r = world().get(head)) r->sprite = *s;
    if (const Sprite* s = element(bodychange, saved.Body1(), "body item"))
        if (auto* r = world().get(body)) r->sprite = *s;
    if (const Sprite* s = element(backchange, saved.Back1(), "background"))
        if (auto* image = world().get(back)) image->sprite = *s;
}

} // namespace dressup
