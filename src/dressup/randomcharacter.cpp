/*
 * Builds a random Look from the items that may be used now and puts it on with one wear call.
 * Randomopen draws the head first, because the head's hair colour narrows the back hairs, then the
 * body and the background. The order of the draws matters: with a fixed seed, an added or moved
 * draw changes every later pick.
 */
#include "dressup/randomcharacter.h"

#include <algorithm>

#include "dressup/allcosclick.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

Random& Randomcharacter::random() {
    Random* shared = world().random();
    return shared ? *shared : fallback_;
}

std::vector<int> Randomcharacter::usableItems(const Allcosclick& outfit,
                                              CostumeCategory category) const {
    const CategoryInfo& info = categoryInfo(category);
    const int count = int(outfit.sprites(category).size());
    std::vector<int> items;
    // A lockable category stops at the smaller of its picture and catalogue counts, so no flag is
    // read for a picture outside the catalogue: 12 pictures and 10 items stop at 10.
    for (int item = 1; item <= (info.lockable() ? std::min(count, info.items) : count); ++item)
        if (!info.lockable() || readFlag(info.store, info.flagOf(item)) == 1) items.push_back(item);
    return items;
}

std::vector<int> Randomcharacter::matchingHair(int head, const std::vector<int>& hair) {
    // Both tables are read on first use and kept, so testing one of them is enough.
    if (!headTraits_) {
        const std::string res = world().resources().root() + "/res";
        headTraits_ = ItemTraits::read(res, "head");
        hairTraits_ = ItemTraits::read(res, "hairback");
    }
    const ItemTrait* fringe =
        headTraits_->find(categoryInfo(CostumeCategory::Head).pictureOf(head), "hair");
    if (!fringe) return hair;
    std::vector<int> out;
    for (int item : hair) {
        const ItemTrait* back =
            hairTraits_->find(categoryInfo(CostumeCategory::Overalls).pictureOf(item), "hair");
        // Compares the colour's option name, not its value. A back hair with no listed colour is
        // left out, so the result can be empty.
        if (back && back->option == fringe->option) out.push_back(item);
    }
    return out;
}

void Randomcharacter::Randomopen() {
    auto* outfit = world().findComponent<Allcosclick>();
    if (!outfit) {
        logLine("random", "no outfit on the screen to dress");
        return;
    }
    Random& rng = random();
    // Needs a non-empty list, so callers test for that first. Both ends of the range can be drawn,
    // hence the size minus 1.
    auto pick = [&rng](const std::vector<int>& items) {
        return items[std::size_t(rng.range(0, int(items.size()) - 1))];
    };

    Look next = outfit->look();
    int head = 0;
    if (const auto heads = usableItems(*outfit, CostumeCategory::Head); !heads.empty())
        next.head = head = pick(heads);

    // Item 0 stands for no back hair at all; a back hair matches the fringe.
    auto hair = usableItems(*outfit, CostumeCategory::Overalls);
    // Without a usable head the worn one stays, and the back hair is not matched to it.
    if (head) hair = matchingHair(head, hair);
    // With 3 back hairs the draw is 0 to 3: 0 means none and 2 takes hair[1]. An empty list leaves
    // only 0.
    const int hairChoice = rng.range(0, int(hair.size()));
    next.hair = hairChoice == 0 ? 0 : hair[std::size_t(hairChoice) - 1];

    std::vector<std::pair<CostumeCategory, std::vector<int>>> bodies;
    for (const CategoryInfo& c : categories())
        if (c.layer == Layer::Body)
            if (auto items = usableItems(*outfit, c.category); !items.empty())
                bodies.emplace_back(c.category, std::move(items));
    // The category is drawn before the item, so a category with 2 usable items is as likely as one
    // with 20. With no usable body item the worn one stays.
    if (!bodies.empty()) {
        const auto& [category, items] = bodies[std::size_t(rng.range(0, int(bodies.size()) - 1))];
        setItem(next, category, pick(items));
    }

    if (const auto backs = usableItems(*outfit, CostumeCategory::Background); !backs.empty())
        next.background = pick(backs);
    outfit->wear(next);
}

} // namespace dressup
