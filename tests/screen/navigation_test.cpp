// The screen's panels: the start state, the two screen states, and opening
// categories, tabs and pages, on the real scene.
#include <cmath>

#include "fight_fixture.h"
#include "platform/store/preference_store_memory.h"
#include "state/stores.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

// Drives the loaded scene by tapping named objects or calling operations on Menu, then reads back
// the numbers of the panels and pages switched on, the button sprites and the state of the locks.
// FightTest supplies the world, the store and these helpers. Several tests first put the screen
// into a state that the tested step has to change or leave alone, so the order of setup and step
// matters. Expected item ranges, lock names and picture names come from the category catalogue.
class NavigationTest : public FightTest {};

TEST_F(NavigationTest, StartsOnTitlePanelOneWithStickersMovableEvenWhenStoredStill) {
    auto store = makeMemoryStore();
    store->setInt("Move", 0);
    // The stored 0 must be in place before the start, so that the Move of 1 read below can only
    // come from opening title panel 1.
    start(std::move(store));
    EXPECT_EQ(activeOf("Titlepanel", 1, 2), std::vector<int>{1});
    EXPECT_EQ(switchedOn("Backpanel", 1, 3), std::vector<int>{1});
    EXPECT_EQ(DataController::Instance().Move(), 1);
    EXPECT_EQ(sprite("head"), "head/1");
    EXPECT_EQ(sprite("body"), "body/1");
}

TEST_F(NavigationTest, TitlePanelTwoOpensHeadPageOneAndPlacesTheCharacterFromAnyState) {
    // The second round starts from what the first leaves behind: magic girl page 3 opened and the
    // character at (2, -3). Panel 2 must therefore reset the pages and the position itself instead
    // of relying on the initial scene.
    for (int round = 0; round < 2; ++round) {
        tapObject("Titlepanel1Dress");
        EXPECT_EQ(activeOf("Titlepanel", 1, 2), std::vector<int>{2});
        EXPECT_EQ(switchedOn("cospanel", 1, 21), std::vector<int>{1});
        EXPECT_EQ(switchedOn("Headinpanel", 1, 4), std::vector<int>{1});
        EXPECT_EQ(DataController::Instance().Move(), 0);
        const Vec3 p = position("player");
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.y, 1.14f);
        EXPECT_FLOAT_EQ(p.z, 0);
        EXPECT_EQ(sprite("HeadButton1"), "thumb/head/1");
        // The free heads end at 40, so lock 40 is hidden and lock 41 still covers its item.
        EXPECT_FALSE(active("HeadLock40"));
        EXPECT_TRUE(activeSelf("HeadLock41"));

        // Somewhere else entirely, with the character moved away.
        tapObject("Costab10");
        tapObject("Magicgirlinpage3");
        // A position that differs from panel 2's (0, 1.14, 0) shows both that Donebutton leaves
        // the character alone and that the next round's opening moves it back.
        tw->world->setWorldPosition(tw->find("player"), {2, -3, 0});
        tapObject("Donebutton");
        EXPECT_EQ(activeOf("Titlepanel", 1, 2), std::vector<int>{1});
        EXPECT_EQ(DataController::Instance().Move(), 1);
        EXPECT_FLOAT_EQ(position("player").x, 2) << "title panel 1 leaves the character";
    }
}

TEST_F(NavigationTest, SaveDoesWhatTitlePanelOneDoesAndStoresOnlyMove) {
    // Leaves title panel 1 first, so that finding it open afterwards is the work of Save.
    call("Menu", "Titlepanelopen", 2);
    call("Menu", "Save");
    EXPECT_EQ(activeOf("Titlepanel", 1, 2), std::vector<int>{1});
    // The default of -1 tells a missing key apart from a stored 1.
    EXPECT_EQ(tw->store->getInt("Move", -1), 1);
    for (const char* key : {"Sticker", "Trans", "Soundback", "Soundeffect", "Character1"})
        EXPECT_FALSE(tw->store->hasKey(key)) << key;
}

// Every category, opened as its tab opens it: its button pictures are filled
// and then the locks of its free items are hidden; its locked items stay covered.
TEST_F(NavigationTest, OpeningACategoryFillsItsPicturesThenHidesItsUnlockedLocks) {
    call("Menu", "Titlepanelopen", 2);
    // Written after title panel 2 is open but before any category is opened by the loop, so the
    // lock can only be hidden if opening the category reads the store afresh.
    tw->store->setInt("Body565", 1); // Cheerleader item 4, unlocked earlier
    for (const CategoryInfo& c : categories()) {
        SCOPED_TRACE(std::string(c.name));
        openCategory(c);
        // Back hair has no locks, and its number of buttons comes from backHairCount() instead of
        // the catalogue's item count.
        const int items = c.lockable() ? c.items : backHairCount();
        for (int n = 1; n <= items; ++n) {
            ASSERT_EQ(sprite(buttonName(c.category, n)), thumbName(c.category, n)) << n;
            if (!c.lockable()) continue;
            // An item is usable if its number is within the free ones or, for Cheerleader 4,
            // because of the flag stored above.
            const bool usable = n <= c.freeItems || (c.category == C::Cheerleader && n == 4);
            EXPECT_EQ(activeSelf(lockName(c.category, n)), !usable) << n;
        }
    }
}

TEST_F(NavigationTest, BackHairPanelCallsNoLockRoutine) {
    call("Menu", "Titlepanelopen", 2);
    // Shown again by hand: any lock routine that ran would hide them once more.
    for (const CategoryInfo& c : categories())
        if (c.lockable()) tw->world->setActive(tw->find(lockName(c.category, 1)), true);
    // Panel 4 is the back hair panel, whose buttons are named Overalls while their pictures are
    // hairback thumbnails.
    call("Menu", "Cospanelopen", 4);
    EXPECT_EQ(switchedOn("cospanel", 1, 21), std::vector<int>{4});
    EXPECT_EQ(sprite("OverallsButton1"), "thumb/hairback/1");
    for (const CategoryInfo& c : categories()) {
        if (c.lockable()) {
            EXPECT_TRUE(activeSelf(lockName(c.category, 1))) << c.name;
        }
    }
}

TEST_F(NavigationTest, PageChangesAndTheCharacterTabRefreshNothing) {
    call("Menu", "Titlepanelopen", 2);
    Image* picture = tw->component<Image>("HeadButton1");
    // An emptied picture and locks switched on by hand act as markers: a refresh would fill the
    // first and hide the others.
    picture->sprite = Sprite();
    tw->world->setActive(tw->find("HeadLock1"), true);
    tw->world->setActive(tw->find("BackgroundLock1"), true);
    // Page 1 comes last, so the page that opens at the start is also reached by a real change of
    // page.
    for (int page : {2, 3, 4, 1}) {
        tapObject("Headinpage" + std::to_string(page));
        EXPECT_EQ(switchedOn("Headinpanel", 1, 4), std::vector<int>{page});
    }
    call("Menu", "Backpanelopen", 1);
    call("Menu", "Backinpanelopen", 2);
    EXPECT_TRUE(picture->sprite.empty());
    EXPECT_TRUE(activeSelf("HeadLock1"));
    EXPECT_TRUE(activeSelf("BackgroundLock1"));
}

TEST_F(NavigationTest, EachPagedListShowsOnePageAtATime) {
    struct Paged {
        const char* op;
        const char* stem;
        int pages;
    };
    // The page counts are written out here instead of read from the catalogue, so a list that
    // gains or loses a page needs its row changed too.
    for (const Paged& p :
         {Paged{"Headinpanelopen", "Headinpanel", 4}, Paged{"Dressinpanelopen", "Dressinpanel", 4},
          Paged{"Pajamainpanelopen", "Pajamainpanel", 2},
          Paged{"Suitsinpanelopen", "Suitsinpanel", 4},
          Paged{"Magicgirlinpanelopen", "Magicgirlinpanel", 4},
          Paged{"Backinpanelopen", "Backinpanel", 3},
          Paged{"Stickerinpanelopen", "Stickerinpanel", 3}}) {
        // Counts down, so each call has to switch off the page shown by the one before. With page
        // 3 of 4 open the result must be {3}; a page 4 left on would give {3, 4}.
        for (int page = p.pages; page >= 1; --page) {
            call("Menu", p.op, page);
            std::vector<int> shown;
            for (int k = 1; k <= p.pages; ++k)
                if (activeSelf(p.stem + std::to_string(k))) shown.push_back(k);
            EXPECT_EQ(shown, std::vector<int>{page}) << p.stem;
        }
    }
}

TEST_F(NavigationTest, ANumberOutsideAListChangesNothing) {
    // Starts from panel 2, so that a bad number falling back to panel 1 would show.
    call("Menu", "Titlepanelopen", 2);
    for (int bad : {0, 3, -1})
        call("Menu", "Titlepanelopen", bad);
    int cosPanels = 0;
    for (const CategoryInfo& c : categories())
        cosPanels += !c.onBackPanel;
    // One past the last panel: the count covers the categories that are not on the back panel, the
    // same 21 that other tests here use.
    call("Menu", "Cospanelopen", cosPanels + 1);
    call("Menu", "Headinpanelopen", 5);
    EXPECT_EQ(activeOf("Titlepanel", 1, 2), std::vector<int>{2});
    EXPECT_EQ(switchedOn("cospanel", 1, cosPanels), std::vector<int>{1});
    EXPECT_EQ(switchedOn("Headinpanel", 1, 4), std::vector<int>{1});
}

} // namespace
} // namespace dressup::testing
