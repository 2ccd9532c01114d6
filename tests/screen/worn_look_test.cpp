// What is worn is one value, and the screen follows it: whatever changes the
// worn look, the layers, the skin and headwear layers and the worn marks show
// it at once, before another frame runs.
#include <functional>

#include "dressup/allcosclick.h"
#include "fight_fixture.h"
#include "looks/look_screen.h"
#include "platform/core/components.h"
#include "platform/store/preference_store_memory.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

// The tests change the outfit through the game's own calls and compare at once, with no frame run
// between. A layer or mark that only caught up on the next frame would fail here.
class WornLookTest : public FightTest {
  protected:
    // Looked up on every call, so that no reference is kept across a start().
    Allcosclick& outfit() { return *tw->world->findComponent<Allcosclick>(); }

    // Every layer, the skin and front and every mark agree with the worn look.
    void expectScreenShows(const Look& look) {
        // Item 0 means that nothing is worn on the layer, which then shows the given stand-by
        // picture: tuming, or white for the background.
        const auto picture = [](C c, int item, const char* none) {
            return item ? categoryInfo(c).pictureOf(item) : std::string(none);
        };
        EXPECT_EQ(sprite("head"), picture(C::Head, look.head, "tuming"));
        EXPECT_EQ(sprite("hairback"), picture(C::Overalls, look.hair, "tuming"));
        EXPECT_EQ(sprite("body"), picture(look.bodyCategory, look.body, "tuming"));
        EXPECT_EQ(sprite("Background"), picture(C::Background, look.background, "white"));
        const std::string number =
            look.body ? std::to_string(categoryInfo(look.bodyCategory).flagOf(look.body)) : "";
        // Skin and headwear go by the number of the worn body picture, and not every outfit has
        // them. Where there is no such picture the layer must show tuming, or a part of the outfit
        // worn before would stay on the screen. With no body worn the number is empty and no
        // picture is asked for.
        const auto part = [&](const std::string& folder) {
            const std::string name = folder + "/" + number;
            return look.body && tw->resources.has(name) ? name : std::string("tuming");
        };
        EXPECT_EQ(sprite("skin"), part("skin"));
        EXPECT_EQ(sprite("bodyfront"), part("bodyfront"));
        for (const CategoryInfo& c : categories()) {
            // Stickers are placed rather than worn, so their category has no mark.
            if (c.layer == Layer::Sticker) continue;
            const int worn = itemIn(look, c.category);
            // A mark shows only while its button's page does, so its place is
            // what is told here.
            const Object* mark = tw->object(std::string(c.name) + "Worn");
            ASSERT_NE(mark, nullptr) << c.name;
            EXPECT_EQ(mark->activeSelf(), worn != 0) << c.name;
            // A mark is moved under the button of the worn item, so its parent tells which item it
            // marks. With nothing worn the mark is only switched off, and where it hangs does not
            // matter.
            const Object* button = tw->world->get(mark->parent());
            if (worn) {
                EXPECT_EQ(button ? button->name() : "", buttonName(c.category, worn)) << c.name;
            }
        }
    }
};

TEST_F(WornLookTest, EveryWayOfDressingIsShownWholeBeforeTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Look expected; // its stickers unused
    };
    // Fills a Look in the order of its fields and leaves the stickers empty.
    const auto look = [](int head, int hair, C category, int body, int background) {
        return Look{head, hair, category, body, background, {}};
    };
    // Each case begins from the start look: head 1, no back hair, dress 1 and background 1. The
    // body layer holds one item of one category, so putting on Others 5 takes the dress off. An
    // empty body is written as category Dress with item 0, as after Delall.
    const Case cases[] = {
        // The scene's back/1 and no back hair, then head 1 and dress 1.
        {"the start", [] {}, look(1, 0, C::Dress, 1, 1)},
        {"a head", [this] { call("Allcosclick", "Headopen", 13); }, look(13, 0, C::Dress, 1, 1)},
        // Others 5 is the witch, whose hat has a front part.
        {"an outfit with headwear", [this] { call("Allcosclick", "Qitaopen", 5); },
         look(1, 0, C::Qita, 5, 1)},
        {"a back hair", [this] { call("Allcosclick", "Overallsopen", 3); },
         look(1, 3, C::Dress, 1, 1)},
        {"a back hair taken off",
         [this] {
             call("Allcosclick", "Overallsopen", 3);
             call("Allcosclick", "Overallclose");
         },
         look(1, 0, C::Dress, 1, 1)},
        {"a background", [this] { call("Allcosclick", "Backgroundopen", 12); },
         look(1, 0, C::Dress, 1, 12)},
        {"a number of no item", [this] { call("Allcosclick", "Dressopen", 161); },
         look(1, 0, C::Dress, 1, 1)},
        {"the picture cleared",
         [this] {
             call("Allcosclick", "Qitaopen", 5);
             call("Menubasic", "Delall");
         },
         look(0, 0, C::Dress, 0, 0)},
        {"a look put on", [this, look] { putOnScreen(*tw->world, look(2, 4, C::Pajamas, 5, 7)); },
         look(2, 4, C::Pajamas, 5, 7)},
        // Body1 is a body picture: 165 is pajamas 5, the animal hoodie.
        {"the saved outfit",
         [this] {
             // The store is filled before Characteropen1 reads it. No back hair is saved here, and
             // the expected look has none.
             tw->store->setInt("Character1", 1);
             tw->store->setInt("Head1", 13);
             tw->store->setInt("Body1", 165);
             tw->store->setInt("Back1", 12);
             call("Characterload", "Characteropen1");
         },
         look(13, 0, C::Pajamas, 5, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh start, so none depends on what the case before put on.
        start();
        c.change();
        EXPECT_EQ(outfit().look(), c.expected);
        expectScreenShows(c.expected);
    }
}

// Which outfit comes up cannot be known, so the screen is compared with the look the game itself
// reports. Several rounds go from one random outfit straight to the next, which would show parts
// left over from the last.
TEST_F(WornLookTest, ARandomOutfitIsShownWholeBeforeTheNextFrame) {
    for (int i = 0; i < 8; ++i) {
        call("Randomcharacter", "Randomopen");
        SCOPED_TRACE(i);
        expectScreenShows(outfit().look());
    }
}

TEST_F(WornLookTest, ASavedOutfitNamingNoItemLeavesThosePartsAsTheyAre) {
    struct Case {
        std::int32_t head, body, back;
        Look expected;
    };
    // Each part is judged for itself. Head 0 names nothing, so head 1 stays while body 165 and
    // background 12 are put on; 777 is no body, so dress 1 stays beside the new head 5; in the
    // last case no number fits and the start look is unchanged.
    for (const Case& c : {Case{0, 165, 12, {1, 0, C::Pajamas, 5, 12, {}}},
                          Case{5, 777, 0, {5, 0, C::Dress, 1, 1, {}}},
                          Case{-3, 0, 104, {1, 0, C::Dress, 1, 1, {}}}}) {
        SCOPED_TRACE(std::to_string(c.head) + " " + std::to_string(c.body) + " " +
                     std::to_string(c.back));
        start();
        tw->store->setInt("Character1", 1);
        tw->store->setInt("Head1", c.head);
        tw->store->setInt("Body1", c.body);
        tw->store->setInt("Back1", c.back);
        call("Characterload", "Characteropen1");
        EXPECT_EQ(outfit().look(), c.expected);
        expectScreenShows(c.expected);
    }
}

TEST(LookItems, EachLayerWearsOneItemAndTakingOffTouchesOnlyWhatIsWorn) {
    struct Step {
        C category;
        int item;
        Look after;
    };
    // The steps follow each other on one look. Taking off a dress while pajamas are worn changes
    // nothing, whereas taking off the pajamas empties the body and sets its category back to
    // Dress. The sticker step must leave everything as it is.
    const Step steps[] = {
        {C::Pajamas, 3, {1, 0, C::Pajamas, 3, 1, {}}}, // replaces the dress
        {C::Head, 7, {7, 0, C::Pajamas, 3, 1, {}}},
        {C::Overalls, 2, {7, 2, C::Pajamas, 3, 1, {}}},
        {C::Dress, 0, {7, 2, C::Pajamas, 3, 1, {}}}, // no dress is worn
        {C::Sticker, 5, {7, 2, C::Pajamas, 3, 1, {}}},
        {C::Background, 0, {7, 2, C::Pajamas, 3, 0, {}}},
        {C::Pajamas, 0, {7, 2, C::Dress, 0, 0, {}}},
        {C::Overalls, 0, {7, 0, C::Dress, 0, 0, {}}},
    };
    Look look{1, 0, C::Dress, 1, 1, {}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(categoryInfo(s.category).name) + " " + std::to_string(s.item));
        setItem(look, s.category, s.item);
        EXPECT_EQ(look, s.after);
        // Every category is asked after every step, not only the one changed. After the first step
        // Pajamas must give 3 and Dress 0, although both use the body layer; a sticker category
        // always gives 0.
        for (const CategoryInfo& c : categories()) {
            const int expected =
                c.layer == Layer::Head       ? look.head
                : c.layer == Layer::Hairback ? look.hair
                : c.layer == Layer::Background
                    ? look.background
                    : (c.layer == Layer::Body && look.bodyCategory == c.category ? look.body : 0);
            EXPECT_EQ(itemIn(look, c.category), expected) << c.name;
        }
    }
}

} // namespace
} // namespace dressup::testing
