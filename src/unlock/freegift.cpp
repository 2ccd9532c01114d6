/*
 * Gives a random locked item. Give gathers every locked item of the lockable categories into one
 * list, draws from it, and has Adsmanager unlock the item, put it on and show the message.
 */
#include "unlock/freegift.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/flag_stores.h"
#include "state/language.h"
#include "unlock/adsmanager.h"

namespace dressup {

namespace {
// A tab label on one line.
std::string oneLine(std::string_view label) {
    // Labels may hold line breaks to fit a tab; inside the message's sentence they become spaces.
    std::string line(label);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}
} // namespace

// The world's generator comes first; fallback_ has a fixed seed, so without a shared one the draws
// repeat from run to run.
Random& Freegift::random() {
    Random* shared = world().random();
    return shared ? *shared : fallback_;
}

void Freegift::Give() {
    auto* manager = world().findComponent<Adsmanager>();
    if (!manager) return logLine("gift", "no Adsmanager to unlock a gift");
    std::vector<std::pair<const CategoryInfo*, int>> locked;
    // Items count from 1, and one entry per item makes a category with more locked items likelier
    // to be drawn.
    for (const CategoryInfo& c : categories())
        if (c.lockable())
            for (int item = 1; item <= c.items; ++item)
                if (readFlag(c.store, c.flagOf(item)) != 1) locked.emplace_back(&c, item);
    if (locked.empty()) {
        manager->Custompanelopen(say(world(), "gift.everything-unlocked"));
        return;
    }
    // The bounds are the first and last index: three locked items give range(0, 2). The list is
    // not empty here.
    const auto [category, item] = locked[std::size_t(random().range(0, int(locked.size()) - 1))];
    logLine("gift", std::string(category->name) + " " + std::to_string(item));
    manager->unlock(category->category, category->flagOf(item));
    manager->wear(category->itemCodeOf(item));
    manager->Custompanelopen(
        say(world(), "gift.unlocked", "category", oneLine(say(world(), category->label))));
}

} // namespace dressup
