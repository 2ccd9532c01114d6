// The random outfit: only usable items, through the dressing operations, from
// the seedable generator.
#include <set>

#include "dressup/item_traits.h"
#include "fight_fixture.h"
#include "platform/store/preference_store_memory.h"
#include "state/flag_stores.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

// The number at the end of a sprite name ("body/563" gives 563), or 0.
int numberOf(const std::string& sprite) {
    const auto slash = sprite.rfind('/');
    return slash == std::string::npos ? 0 : std::stoi(sprite.substr(slash + 1));
}

struct Outfit {
    std::string head, hairback, body, back;
    friend bool operator==(const Outfit&, const Outfit&) = default;
};

class RandomOutfitTest : public FightTest {
  protected:
    static GameOptions seeded(std::uint64_t seed) {
        GameOptions options = fightOptions();
        options.seed = seed;
        options.seedGiven = true;
        return options;
    }
    Outfit worn() const {
        return {sprite("head"), sprite("hairback"), sprite("body"), sprite("Background")};
    }
    bool usable(FlagStore store, int flag) const {
        return readFlagIn(*tw->store, store, flag) == 1;
    }
    // Whether the body picture is an item of an outfit category, unlocked in
    // that category's store.
    bool usableOutfit(const std::string& body) const {
        for (const CategoryInfo& c : categories())
            if (c.layer == Layer::Body)
                for (int item = 1; item <= c.items; ++item)
                    if (c.pictureOf(item) == body) return usable(c.store, c.flagOf(item));
        return false;
    }
    // Dresses at random many times; every outfit must be made of usable items.
    std::vector<Outfit> dressRandomly(int times) {
        std::vector<Outfit> outfits;
        for (int i = 0; i < times; ++i) {
            call("Randomcharacter", "Randomopen");
            const Outfit o = worn();
            EXPECT_TRUE(usable(FlagStore::Head, numberOf(o.head))) << o.head;
            EXPECT_TRUE(usableOutfit(o.body)) << o.body;
            EXPECT_TRUE(usable(FlagStore::Back, numberOf(o.back))) << o.back;
            EXPECT_LE(numberOf(o.back), categoryInfo(CostumeCategory::Background).items) << o.back;
            EXPECT_TRUE(o.hairback == "tuming" || o.hairback.rfind("hairback/", 0) == 0);
            outfits.push_back(o);
        }
        return outfits;
    }
};

TEST_F(RandomOutfitTest, NeverPicksALockedItem) {
    auto store = makeMemoryStore();
    store->setInt("Head1", 2);   // not exactly 1: locked
    store->setInt("Head100", 1); // unlocked by a video
    store->setInt("Body559", 1); // the only usable nun's dress
    start(std::move(store));
    const std::vector<Outfit> outfits = dressRandomly(400);
    std::set<std::string> heads, bodies, hair;
    for (const Outfit& o : outfits) {
        heads.insert(o.head);
        bodies.insert(o.body);
        hair.insert(o.hairback);
    }
    EXPECT_EQ(heads.count("head/1"), 0u);
    EXPECT_EQ(heads.count("head/100"), 1u);
    EXPECT_GT(bodies.size(), 100u) << "bodies come from many categories";
    EXPECT_EQ(hair.count("tuming"), 1u) << "no back hair is a choice too";
    EXPECT_GT(hair.size(), 5u);
}

TEST_F(RandomOutfitTest, WritesNothingAndRepeatsWithTheSameSeed) {
    std::vector<std::vector<Outfit>> runs;
    for (int run = 0; run < 2; ++run) {
        start(nullptr, seeded(7));
        runs.push_back(dressRandomly(20));
        const auto keys = tw->store->snapshot();
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys.begin()->first, "Move");
    }
    EXPECT_EQ(runs[0], runs[1]);
    std::set<std::string> bodies;
    for (const Outfit& o : runs[0])
        bodies.insert(o.body);
    EXPECT_GT(bodies.size(), 10u);
}

TEST_F(RandomOutfitTest, PutsOnBackHairThroughTheOutfitOperation) {
    ASSERT_TRUE(activeSelf("OverallsNoneCheck"));
    for (int i = 0; i < 50 && sprite("hairback") == "tuming"; ++i)
        call("Randomcharacter", "Randomopen");
    ASSERT_NE(sprite("hairback"), "tuming");
    // Putting on a back hair through its button hides the "none" mark as well.
    EXPECT_FALSE(activeSelf("OverallsNoneCheck"));
}

// The colour of a fringe's hair and of the back hair, as the art lists them.
TEST_F(RandomOutfitTest, TheBackHairIsAlwaysTheColourOfTheFringe) {
    const std::string res = std::string(DRESSUP_BINARY_DIR) + "/res";
    const ItemTraits heads = ItemTraits::read(res, "head"),
                     hairs = ItemTraits::read(res, "hairback");
    ASSERT_GT(heads.size(), 0u);
    ASSERT_GT(hairs.size(), 0u);
    std::set<std::string> colours;
    int withHair = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        start(nullptr, seeded(seed));
        // Every head unlocked, so that every fringe colour comes up.
        for (int n = 1; n <= 160; ++n)
            tw->store->setInt("Head" + std::to_string(n), 1);
        for (int i = 0; i < 60; ++i) {
            call("Randomcharacter", "Randomopen");
            const ItemTrait* fringe = heads.find(sprite("head"), "hair");
            ASSERT_NE(fringe, nullptr) << sprite("head");
            if (sprite("hairback") == "tuming") continue;
            const ItemTrait* back = hairs.find(sprite("hairback"), "hair");
            ASSERT_NE(back, nullptr) << sprite("hairback");
            EXPECT_EQ(back->option, fringe->option)
                << sprite("head") << " with " << sprite("hairback");
            colours.insert(back->option);
            ++withHair;
        }
    }
    EXPECT_GT(withHair, 300) << "most outfits have back hair";
    EXPECT_GE(colours.size(), 4u) << "in many colours";
}

} // namespace
} // namespace dressup::testing
