// The menu utilities, the outfit loader, backgrounds by number and sticker
// placing, on the real scene.
#include "fight_fixture.h"
#include "platform/core/components.h"
#include "platform/store/preference_store_memory.h"
#include "state/stores.h"

namespace dressup::testing {
namespace {

// Drives the real scene either through a tap on a named object or by calling a component's method
// directly, then reads sprites, active flags and store keys by name. Tests that need saved data
// fill a store before handing it to start().
class MenuUtilitiesTest : public FightTest {};

// Placed stickers are copies of the template and keep its name.
const std::string kStickerTemplate = "Sticker template";

// The overall goes on before the clear and the head after it, so head/2 must be the only garment
// left. The body and back hair layers are expected to hold "tuming" and the backdrop "white".
TEST_F(MenuUtilitiesTest, ClearingThePictureThenAHeadShowsOnlyThatHeadOnWhite) {
    call("Allcosclick", "Overallsopen", 3);
    call("Menubasic", "Delall");
    call("Allcosclick", "Headopen", 2);
    EXPECT_EQ(sprite("head"), "head/2");
    EXPECT_EQ(sprite("body"), "tuming");
    EXPECT_EQ(sprite("hairback"), "tuming");
    EXPECT_EQ(sprite("Background"), "white");
    EXPECT_TRUE(active("Titlepanel1"));
}

TEST_F(MenuUtilitiesTest, ShowingAllMenusAfterHidingThemShowsEveryMenuObject) {
    const std::vector<std::string> menus{"Menubar", "Titlepanel1Settings", "Titlepanel1History"};
    // Hiding must not remember this state: a show that only restored what was on before would
    // leave Settings off and fail the second loop.
    tw->world->setActive(tw->find("Titlepanel1Settings"), false); // off before: on after
    tapObject("Titlepanel1Closeall");
    for (const std::string& m : menus)
        EXPECT_FALSE(activeSelf(m)) << m;
    EXPECT_TRUE(active("allopenbutton"));
    tapObject("allopenbutton");
    for (const std::string& m : menus)
        EXPECT_TRUE(active(m)) << m;
    EXPECT_FALSE(activeSelf("allopenbutton"));
}

TEST_F(MenuUtilitiesTest, SettingsPanelOpensClosesAndAsksBeforeErasingProgress) {
    // Head50 stands for the player's progress: it has to survive the question and the No answer,
    // and go only on Yes.
    tw->store->setInt("Head50", 1);
    tapObject("Titlepanel1Settings");
    EXPECT_TRUE(active("setpanel"));
    EXPECT_EQ(text("Versionlabel"), "Ver.1.0.3");
    tapObject("Resetbutton");
    EXPECT_TRUE(active("Resetconfirm"));
    EXPECT_EQ(tw->store->getInt("Head50", 0), 1) << "nothing erased before the answer";
    tapObject("Resetno");
    EXPECT_FALSE(active("Resetconfirm"));
    EXPECT_EQ(tw->store->getInt("Head50", 0), 1);
    tapObject("Setclose");
    EXPECT_FALSE(active("setpanel"));

    tapObject("Titlepanel1Settings");
    tapObject("Resetbutton");
    tapObject("Resetyes");
    EXPECT_FALSE(tw->store->hasKey("Head50"));
    // The erased key is checked before this wait, the objects after it, because they belong to the
    // restarted scene.
    tw->wait(0.5f); // the screen starts again
    EXPECT_EQ(tw->world->sceneName(), "fight");
    EXPECT_TRUE(active("Titlepanel1"));
    EXPECT_FALSE(active("setpanel"));
}

TEST_F(MenuUtilitiesTest, SettingsClosedWhileAskingOpenAgainWithoutTheQuestion) {
    tw->store->setInt("Head50", 1);
    tapObject("Titlepanel1Settings");
    tapObject("Resetbutton");
    // Switching the panel off directly runs neither Resetno nor Setclose, so the question is still
    // open inside it and the next opening has to put it away.
    tw->world->setActive(tw->find("setpanel"), false); // as Esc closes it
    tapObject("Titlepanel1Settings");
    EXPECT_TRUE(active("setpanel"));
    EXPECT_FALSE(active("Resetconfirm"));
    EXPECT_EQ(tw->store->getInt("Head50", 0), 1);
}

TEST_F(MenuUtilitiesTest, SavedOutfitIsRestoredOnlyWhenMarkedAsSaved) {
    struct Case {
        bool marked;
        std::int32_t head, body, back;
        std::string headSprite, bodySprite, backSprite;
    };
    // Without the mark the stored 5, 300 and 12 are ignored and everything is number 1. In the
    // last row head 0 and body 777 each fall back to 1 while back 12 is kept, so one bad value
    // does not spoil the others.
    for (const Case& c : {Case{false, 5, 300, 12, "head/1", "body/1", "back/1"},
                          Case{true, 5, 300, 12, "head/5", "body/300", "back/12"},
                          Case{true, 0, 777, 12, "head/1", "body/1", "back/12"}}) {
        // A new store for each row keeps the mark and numbers of one row out of the next.
        auto store = makeMemoryStore();
        if (c.marked) store->setInt("Character1", 1);
        store->setInt("Head1", c.head);
        store->setInt("Body1", c.body);
        store->setInt("Back1", c.back);
        start(std::move(store));
        call("Characterload", "Characteropen1");
        EXPECT_EQ(sprite("head"), c.headSprite);
        EXPECT_EQ(sprite("body"), c.bodySprite);
        EXPECT_EQ(sprite("Background"), c.backSprite);
        EXPECT_EQ(sprite("hairback"), "tuming");
    }
}

TEST_F(MenuUtilitiesTest, BackgroundByNumberLoadsThatResourceEveryTime) {
    call("Background", "Backopen", 3);
    EXPECT_EQ(sprite("Backgroundsprite"), "back/3");
    call("Background", "Backopen", 10);
    EXPECT_EQ(sprite("Backgroundsprite"), "back/10");
    // A number without a picture leaves the sprite empty; the earlier back/10 must not stay.
    call("Background", "Backopen", 999);
    EXPECT_EQ(sprite("Backgroundsprite"), "");
}

TEST_F(MenuUtilitiesTest, EachStickerButtonPlacesOneMoreStickerOfItsNumber) {
    call("Menu", "Titlepanelopen", 2);
    tapObject("Backtab3");
    tapObject("StickerButton5");
    tapObject("Stickerinpage2");
    tapObject("StickerButton31");
    // The third sticker skips the buttons; the controller then holds this last number, 2.
    call("Sticker", "Stickeropen", 2);
    EXPECT_EQ(DataController::Instance().Sticker(), 2);
    std::vector<std::string> shown;
    // Placed stickers share one name and sit at the top level of the scene, so only their sprites
    // tell them apart.
    for (ObjectRef r : tw->world->roots()) {
        const Object* o = tw->world->get(r);
        if (o->activeInHierarchy() && o->name() == kStickerTemplate)
            shown.push_back(tw->world->componentOn<SpriteRenderer>(r)->sprite.name());
    }
    // Comparing whole lists checks count and order together: each placing adds one sticker and
    // leaves the earlier ones alone.
    EXPECT_EQ(shown, (std::vector<std::string>{"sticker/5", "sticker/31", "sticker/2"}));
}

} // namespace
} // namespace dressup::testing
