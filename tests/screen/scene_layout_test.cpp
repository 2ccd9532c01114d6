// The scene's data: every item button and lock wired to its item, every button
// with its click sound, and a layout where no two controls shown together
// overlap and none sits in the banner strip.
#include <algorithm>

#include "fight_fixture.h"
#include "platform/core/components.h"
#include "platform/core/draw_order.h"
#include "unlock/overlay_check.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

// Checks the scene as data and as it appears after taps. The wiring tests walk the buttons and
// labels of the loaded world and compare their recorded calls with the category catalogue, without
// pressing anything. The layout tests open one screen state after another and pass each to
// expectTidy, which takes the buttons a press could reach from shownButtons and compares their
// rectangles pair by pair. Those states build on each other within a test, so the order of the
// taps matters.
const ButtonCall* callOf(const Button& b, std::size_t i) {
    // Null for a missing call lets a test report it with an assertion instead of reading past the
    // end of the list.
    return i < b.onClick.size() ? &b.onClick[i] : nullptr;
}

// Adds a view of the screen as a finger meets it, so that hidden or covered buttons do not count
// as overlapping.
class SceneLayoutTest : public FightTest {
  protected:
    // The buttons a press could reach now: shown, and the first thing a press
    // at their centre meets (not under a lock, a panel or a dimmed screen).
    std::vector<ObjectRef> shownButtons() const {
        const World& w = *tw->world;
        const std::vector<ObjectRef> order = drawOrder(w);
        std::vector<ObjectRef> out;
        for (ObjectRef r : order) {
            const auto* b = w.componentOn<Button>(r);
            if (!b || !b->isActiveAndEnabled()) continue;
            const Rect rect = w.screenRect(r);
            const Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
            // Walks the draw order backwards, from what is drawn last and so lies on top. For an
            // item under its lock, the lock's button is met first, so the lock is listed and the
            // item button is not.
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                const Object* o = w.get(*it);
                // Objects outside the interface do not stop a press, and neither does anything
                // that misses the centre point.
                if (!o->ui || !w.screenRect(*it).contains(centre)) continue;
                const auto* other = o->get<Button>();
                const auto* image = o->get<Image>();
                if ((other && other->isActiveAndEnabled()) ||
                    (image && image->isActiveAndEnabled() && image->blocksPointer)) {
                    // The first button or blocking image at the point decides: the button counts
                    // if that is itself, and the search ends either way.
                    if (*it == r) out.push_back(r);
                    break;
                }
            }
        }
        return out;
    }
    bool ancestor(ObjectRef a, ObjectRef b) const {
        // Climbs from b through its parents until a is found or the root is passed. An object is
        // not its own ancestor.
        for (const Object* o = tw->world->get(b); o; o = tw->world->get(o->parent()))
            if (o->parent() == a) return true;
        return false;
    }
    // No two shown controls overlap (a lock lies on its own item button), and
    // every one lies on the screen below the banner strip.
    void expectTidy(const std::string& state) {
        SCOPED_TRACE(state);
        const std::vector<ObjectRef> buttons = shownButtons();
        // Without this, a state with no reachable buttons would pass the pairwise checks below
        // without testing anything.
        EXPECT_GE(buttons.size(), 2u);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const Rect a = tw->world->screenRect(buttons[i]);
            const std::string an = tw->world->pathOf(buttons[i]);
            // The edges are included: a control at y 100 touches the strip and passes, while one
            // at y 99 fails.
            EXPECT_TRUE(a.x >= 0 && a.y >= 100 && a.x + a.w <= 720 && a.y + a.h <= 1280) << an;
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                // Nested controls lie on each other by design, so parent and child are skipped
                // whichever of the two comes first in the list.
                if (ancestor(buttons[i], buttons[j]) || ancestor(buttons[j], buttons[i])) continue;
                const Rect b = tw->world->screenRect(buttons[j]);
                // Strict comparisons let neighbours touch: a control from 0 to 100 and one
                // starting at 100 do not overlap.
                const bool overlap =
                    a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
                EXPECT_FALSE(overlap) << an << " and " << tw->world->pathOf(buttons[j]);
            }
        }
    }
};

TEST_F(SceneLayoutTest, EveryItemButtonDressesItsItemAndEveryLockAsksForItsCode) {
    EXPECT_EQ(checkLockOverlayCodes(*tw->world), "");
    for (const CategoryInfo& c : categories()) {
        SCOPED_TRACE(std::string(c.name));
        const int items = c.lockable() ? c.items : backHairCount();
        for (int n = 1; n <= items; ++n) {
            const Button* b = tw->component<Button>(buttonName(c.category, n));
            ASSERT_NE(b, nullptr) << n;
            // Dressing must be the first call on the button; the click sound comes last, as the
            // next test checks.
            const ButtonCall* dress = callOf(*b, 0);
            ASSERT_NE(dress, nullptr);
            EXPECT_EQ(dress->component, "Allcosclick");
            EXPECT_EQ(dress->operation, c.open);
            EXPECT_EQ(dress->arg, OperationArg(std::int32_t(n)));
            // Searches under the item's own button, so a lock with the right name hung on another
            // button is not found.
            const ObjectRef lock =
                tw->world->findChild(tw->find(buttonName(c.category, n)), lockName(c.category, n));
            // Works both ways: a lockable item must have a lock and any other item must have none.
            ASSERT_EQ(lock.empty(), !c.lockable()) << n;
            if (!c.lockable()) continue;
            const Button* unlock = tw->world->componentOn<Button>(lock);
            ASSERT_NE(unlock, nullptr);
            EXPECT_EQ(unlock->onClick.at(0).operation, "LoadRewardedAd");
            // The lock passes the item's code, not its number within the category as the dressing
            // call does.
            EXPECT_EQ(unlock->onClick.at(0).arg, OperationArg(c.itemCodeOf(n)));
            EXPECT_EQ(tw->world->screenRect(lock).w,
                      tw->world->screenRect(tw->find(buttonName(c.category, n))).w);
        }
        EXPECT_EQ(tw->find(buttonName(c.category, items + 1)), ObjectRef{}) << "no extra items";
    }
}

TEST_F(SceneLayoutTest, EveryButtonEndsWithTheClickSound) {
    int buttons = 0;
    for (ObjectRef r : tw->world->allObjects()) {
        const Button* b = tw->world->componentOn<Button>(r);
        // Buttons that are hidden at the moment are checked too; templates are left out.
        if (!b || tw->world->get(r)->isTemplate()) continue;
        ++buttons;
        // At least one action besides the sound. Stopping here also keeps back() from being called
        // on an empty list.
        ASSERT_GE(b->onClick.size(), 2u) << tw->world->pathOf(r);
        EXPECT_EQ(b->onClick.back().operation, "Buttonsound") << tw->world->pathOf(r);
        // One occurrence, together with the check on the last call, means the sound is not also
        // played earlier in the list.
        EXPECT_EQ(std::count_if(b->onClick.begin(), b->onClick.end(),
                                [](const ButtonCall& c) { return c.operation == "Buttonsound"; }),
                  1);
    }
    // Guards against a walk that finds few buttons and so proves little.
    EXPECT_GT(buttons, 2000);
}

TEST_F(SceneLayoutTest, EveryLabelIsReadable) {
    for (ObjectRef r : tw->world->allObjects()) {
        const Text* t = tw->world->componentOn<Text>(r);
        if (!t) continue;
        EXPECT_GE(t->fontSize, 17) << tw->world->pathOf(r);
        EXPECT_LE(t->fontSize, 30) << tw->world->pathOf(r);
        // Fully opaque, so the size limits are not undone by a faded label.
        EXPECT_EQ(t->color.a, 1) << tw->world->pathOf(r);
    }
}

TEST_F(SceneLayoutTest, ControlsShownTogetherNeverOverlap) {
    expectTidy("title panel 1");
    tapObject("Titlepanel1Settings");
    expectTidy("settings");
    tapObject("Resetbutton");
    expectTidy("reset question");
    // The question and then the settings are closed in the reverse order of opening, before the
    // dressing screen is entered.
    tapObject("Resetno");
    tapObject("Setclose");

    tapObject("Titlepanel1Dress");
    for (const CategoryInfo& c : categories()) {
        openCategory(c);
        expectTidy(std::string(c.name));
    }
    for (const char* page : {"Stickerinpage2", "Stickerinpage3"}) {
        tapObject(page);
        expectTidy(page);
    }
    tapObject("Backtab1");
    for (int p = 2; p <= 4; ++p) {
        // The tab is tapped again before each page, so every page is reached from a newly opened
        // category.
        tapObject("Costab10");
        tapObject("Magicgirlinpage" + std::to_string(p));
        expectTidy("magic girl page " + std::to_string(p));
    }
}

TEST_F(SceneLayoutTest, TheMessagePanelKeepsTapsFromTheTabsItCovers) {
    tapObject("Titlepanel1Dress");
    call("Adsmanager", "Custompanelopen", std::string("message"));
    const Rect toast = tw->world->screenRect(tw->find("Custompanel"));
    const Rect tab = tw->world->screenRect(tw->find("Costab8"));
    // The point is 10 pixels inside the tab's right edge. The toast must cover it, or the tap
    // below would prove nothing about blocking.
    ASSERT_TRUE(toast.contains({tab.x + tab.w - 10, tab.y + tab.h / 2})) << "the toast covers it";
    // Taps the bare point instead of the tab object, so whatever lies on top there receives it.
    tw->tap(tab.x + tab.w - 10, tab.y + tab.h / 2);
    EXPECT_TRUE(active("cospanel1"));
    EXPECT_FALSE(active("cospanel8"));
}

TEST_F(SceneLayoutTest, EveryPageHoldsAtMostFortyItemsInOrder) {
    tapObject("Titlepanel1Dress");
    tapObject("Costab10");
    // Starting at 0 makes the first page begin with item 1.
    int previous = 0;
    for (int p = 1; p <= 4; ++p) {
        tapObject("Magicgirlinpage" + std::to_string(p));
        const std::vector<int> shown = activeOf("MagicgirlButton", 1, 67);
        // Ends the test on an empty page, since front() and back() need at least one item.
        ASSERT_FALSE(shown.empty());
        EXPECT_LE(shown.size(), 40u);
        // Each page must begin right after the last item of the one before, so none is skipped or
        // repeated at a page break: a page ending at 20 is followed by one starting at 21.
        EXPECT_EQ(shown.front(), previous + 1);
        previous = shown.back();
    }
    // The last page must reach the end of the list; together with the joins above, the four pages
    // then span items 1 to 67.
    EXPECT_EQ(previous, 67);
}

} // namespace
} // namespace dressup::testing
