// Feedback after every tap: the worn item's mark, an unlocked item put on, a
// skipped video explained, a cancelled request that plays nothing, and the
// gift of the Free button.
#include <algorithm>
#include <set>

#include "../support/game_texts.h"
#include "fight_fixture.h"
#include "platform/core/components.h"
#include "platform/core/draw_order.h"
#include "state/flag_stores.h"
#include "unlock/ads.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

// The helpers read results from what the world draws and from the saved flags, so a test can check
// that both tell the same. Those that use ads need startWithAds() first, as start() leaves that
// pointer null.
class FeedbackTest : public FightTest {
  protected:
    // The button the category's mark lies over and shows on ("" when hidden).
    std::string markedButton(C c) const {
        // The mark is a child of the button it marks, so the parent's name tells which item it
        // stands for: "HeadWorn" under "HeadButton7" gives "HeadButton7".
        const std::string mark = std::string(categoryInfo(c).name) + "Worn";
        const Object* o = tw->object(mark);
        // A mark that is switched on under a hidden parent counts as hidden as well.
        if (!o || !o->activeInHierarchy()) return "";
        return tw->world->get(o->parent())->name();
    }
    // The mark is drawn after its button, so that it shows over the picture.
    bool drawnOver(C c, const std::string& button) const {
        // The list runs from the first drawn to the last, so a larger position means lying on top.
        const std::vector<ObjectRef> order = drawOrder(*tw->world);
        const auto at = [&](const std::string& name) {
            return std::find(order.begin(), order.end(), tw->find(name)) - order.begin();
        };
        return at(std::string(categoryInfo(c).name) + "Worn") > at(button);
    }
    // A closed panel gives "" even if its text is still set from an earlier message.
    std::string message() const { return active("Custompanel") ? text("Custompaneltext") : ""; }
    // Every unlock flag that reads 1, as "<Category> <item>".
    std::set<std::string> unlocked() const {
        // Items count from 1, and flagOf() turns the item's number into its number in the store.
        // Tests take this set before and after an action and compare the two.
        std::set<std::string> out;
        for (const CategoryInfo& c : categories())
            if (c.lockable())
                for (int item = 1; item <= c.items; ++item)
                    if (readFlag(c.store, c.flagOf(item)) == 1)
                        out.insert(std::string(c.name) + " " + std::to_string(item));
        return out;
    }
    bool placedSticker(const std::string& picture) const {
        for (ObjectRef r : tw->world->allObjects()) {
            const Object* o = tw->world->get(r);
            // Placed stickers carry the template's name, so the name alone does not tell them
            // apart; a template gets no renderer here and is passed over.
            const auto* renderer = o && !o->isTemplate() ? o->get<SpriteRenderer>() : nullptr;
            if (o->name() == "Sticker template" && renderer && renderer->sprite.name() == picture)
                return true;
        }
        return false;
    }
    void watchToTheEnd() {
        // The start of the video is awaited first, up to 3 seconds, so that the time before it
        // cannot be taken for its end. Then the video and the waiting panel have 8 seconds to go.
        // A failed assertion leaves only this helper; the test itself goes on.
        ASSERT_TRUE(runUntil([&] { return ads->showing(); }, 3));
        ASSERT_TRUE(runUntil([&] { return !ads->showing() && !active("loadingpanel"); }, 8));
        tw->frames(2);
    }
};

// One world goes through all the steps, so each step starts from what the earlier ones put on, and
// their order matters.
TEST_F(FeedbackTest, TheWornMarkFollowsDressingAndPageChanges) {
    start();
    tw->frames(1);
    // Head 1 is worn already, but the dressing screen is closed, so its mark is not shown.
    EXPECT_EQ(markedButton(C::Head), "");
    tapObject("Titlepanel1Dress");
    tw->frames(1);
    struct Step {
        const char* tap;
        C category;
        const char* marked; // "" hidden
    };
    // A mark shows only while its item is worn and its page is open: head 7 loses the mark on page
    // 2 and has it again on page 1, with nothing put on in between.
    const Step steps[] = {
        {nullptr, C::Head, "HeadButton1"}, // worn from the start
        {"HeadButton7", C::Head, "HeadButton7"},
        {"Headinpage2", C::Head, ""}, // the worn head is on page 1
        {"Headinpage1", C::Head, "HeadButton7"},
        {"Costab2", C::Dress, "DressButton1"},
        {"Dressinpage2", C::Dress, ""},
        {"DressButton52", C::Dress, "DressButton52"},
        {"Costab3", C::Pajamas, ""}, // a dress is worn, no pajamas
        {"PajamasButton3", C::Pajamas, "PajamasButton3"},
        {"Costab2", C::Dress, ""},    // the pajamas replaced the dress
        {"Costab4", C::Overalls, ""}, // no back hair at first
        {"OverallsButton5", C::Overalls, "OverallsButton5"},
        {"OverallsNone", C::Overalls, ""},
        {"Backtab2", C::Background, "BackgroundButton1"},
        {"BackgroundButton3", C::Background, "BackgroundButton3"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap ? s.tap : "start");
        // The first step has no tap and checks the state as the screen opened.
        if (s.tap) tapObject(s.tap);
        tw->frames(1);
        EXPECT_EQ(markedButton(s.category), s.marked);
        if (*s.marked) {
            EXPECT_TRUE(drawnOver(s.category, s.marked));
        }
    }
    call("Menubasic", "Delall"); // the cleared picture wears nothing
    tw->frames(1);
    EXPECT_EQ(markedButton(C::Background), "");
    EXPECT_EQ(markedButton(C::Head), "");
}

TEST_F(FeedbackTest, AnItemUnlockedByAWatchedVideoIsPutOn) {
    startWithAds();
    tapObject("Titlepanel1Dress");
    // HeadLock41 is on the second page, and tapObject() fails for an object that is not shown.
    tapObject("Headinpage2");
    // The outcome is set before the tap that asks for the video, so that it is in place when the
    // video plays.
    ads->setNextOutcome(AdOutcome::Complete);
    tapObject("HeadLock41");
    watchToTheEnd();
    EXPECT_EQ(readFlag(FlagStore::Head, 41), 1);
    // The flag, the picture, the mark and the message are checked apart, since an item could be
    // unlocked without being put on.
    EXPECT_EQ(sprite("head"), "head/41");
    EXPECT_EQ(markedButton(C::Head), "HeadButton41");
    EXPECT_EQ(message(), "잠금해제 되었습니다!");
}

TEST_F(FeedbackTest, ASkippedVideoSaysWhyNothingWasUnlocked) {
    startWithAds();
    tapObject("Titlepanel1Dress");
    tapObject("Headinpage2");
    ads->setNextOutcome(AdOutcome::Skip);
    tapObject("HeadLock41");
    watchToTheEnd();
    EXPECT_EQ(readFlag(FlagStore::Head, 41), 0);
    // Head 1 is the one worn from the start, so the skipped video changed neither the store nor
    // the figure.
    EXPECT_EQ(sprite("head"), "head/1");
    EXPECT_EQ(message(), "영상을 끝까지 봐야 열려요");
}

TEST_F(FeedbackTest, ClosingTheWaitingPanelBeforeTheVideoPlaysNoVideo) {
    startWithAds();
    tapObject("Titlepanel1Dress");
    tapObject("Headinpage2");
    ads->setNextOutcome(AdOutcome::Complete);
    tapObject("HeadLock41");
    tapObject("loadingclose");
    // 480 frames are 8 seconds at 60 frames a second. The check runs after each of them, since a
    // video that came and went would not show at the end; a time scale of 1 means that the game
    // was not left paused.
    for (int frame = 0; frame < 8 * 60; ++frame) {
        tw->frames(1);
        ASSERT_FALSE(ads->showing()) << "frame " << frame;
        ASSERT_EQ(tw->world->timeScale(), 1) << "frame " << frame;
    }
    EXPECT_FALSE(active("loadingpanel"));
    EXPECT_EQ(readFlag(FlagStore::Head, 41), 0);
    // A new request plays as usual.
    tapObject("HeadLock41");
    watchToTheEnd();
    EXPECT_EQ(readFlag(FlagStore::Head, 41), 1);
}

// The test does not know which item will be given, so it finds the gift by comparing the unlocked
// items before and after.
TEST_F(FeedbackTest, FreeGivesOneLockedItemPutOnAndNamesItsCategory) {
    for (const char* code : {"kr", "en"}) {
        SCOPED_TRACE(code);
        auto store = makeMemoryStore();
        store->setString("Trans", code);
        startWithAds(std::move(store));
        const std::set<std::string> before = unlocked();
        ads->setNextOutcome(AdOutcome::Complete);
        tapObject("Titlepanel1Free");
        watchToTheEnd();
        std::set<std::string> added;
        for (const std::string& item : unlocked())
            if (!before.count(item)) added.insert(item);
        ASSERT_EQ(added.size(), 1u);
        // One item added and a total one larger together show that no item was locked again.
        EXPECT_EQ(unlocked().size(), before.size() + 1);
        const std::string gift = *added.begin();
        // The entry is split at its space: "Head 41" gives the category "Head" and the item 41.
        // This needs category names without spaces.
        const CategoryInfo& c = *categoryByName(gift.substr(0, gift.find(' ')));
        const int item = std::stoi(gift.substr(gift.find(' ') + 1));
        SCOPED_TRACE(gift);
        // The category's layer decides which object must show the gift. Stickers are placed as
        // objects of their own, so they are searched for instead.
        switch (c.layer) {
        case Layer::Head:
            EXPECT_EQ(sprite("head"), c.pictureOf(item));
            break;
        case Layer::Body:
            EXPECT_EQ(sprite("body"), c.pictureOf(item));
            break;
        case Layer::Background:
            EXPECT_EQ(sprite("Background"), c.pictureOf(item));
            break;
        case Layer::Sticker:
            EXPECT_TRUE(placedSticker(c.pictureOf(item)));
            break;
        // unlocked() lists only categories with locks, so coming here would mean that the back
        // hair had been given some.
        case Layer::Hairback:
            ADD_FAILURE() << "the back hair has no locks";
            break;
        }
        std::string label = gameTexts().say(code, c.label);
        // A label may be broken over two lines for its button, while the message has it on one, so
        // line breaks become spaces before the search.
        std::replace(label.begin(), label.end(), '\n', ' ');
        EXPECT_NE(message().find(label), std::string::npos) << message();
    }
}

TEST_F(FeedbackTest, FreeWithEverythingUnlockedSaysSoAndChangesNothing) {
    auto store = makeMemoryStore();
    for (const CategoryInfo& c : categories())
        if (c.lockable())
            for (int item = 1; item <= c.items; ++item)
                store->setInt(
                    std::string(flagStoreInfo(c.store).stem) + std::to_string(c.flagOf(item)), 1);
    startWithAds(std::move(store));
    // Noted after the start, so that any difference later comes from the gift.
    const std::string head = sprite("head"), body = sprite("body");
    // The video is watched to its end, so the missing gift cannot be put down to a skipped one.
    ads->setNextOutcome(AdOutcome::Complete);
    tapObject("Titlepanel1Free");
    watchToTheEnd();
    EXPECT_EQ(message(), "모든 아이템이 이미 열려 있어요");
    EXPECT_EQ(sprite("head"), head);
    EXPECT_EQ(sprite("body"), body);
}

} // namespace
} // namespace dressup::testing
