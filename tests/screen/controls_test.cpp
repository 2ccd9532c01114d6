// Controls a finger can hit, and Esc (a browser's back button) closing the
// topmost open panel of the real screen, one a press.
#include <functional>

#include "dressup/backkey.h"
#include "fight_fixture.h"
#include "platform/core/components.h"
#include "state/stores.h"

namespace dressup::testing {
namespace {

class ControlsTest : public FightTest {
  protected:
    bool back() { return pressBack(*tw->world); }
};

// Every button of the screen, shown now or not, item buttons and locks
// included: its smaller side is at least 44 logical pixels.
TEST_F(ControlsTest, EveryButtonIsAtLeastFortyFourPixelsOnItsSmallerSide) {
    int buttons = 0;
    for (ObjectRef r : tw->world->allObjects()) {
        const Object* o = tw->world->get(r);
        if (!o || o->isTemplate() || !o->get<Button>()) continue;
        ++buttons;
        const Rect rect = tw->world->screenRect(r);
        EXPECT_GE(std::min(rect.w, rect.h), 44.f) << tw->world->pathOf(r);
    }
    EXPECT_GT(buttons, 1000) << "the item buttons and their locks are counted";
}

TEST_F(ControlsTest, BackClosesTheTopmostOpenPanelOneAPress) {
    struct Case {
        const char* what;
        std::function<void()> open;
        // What is shown after each press, in order; the last press finds nothing.
        std::vector<std::vector<std::pair<const char*, bool>>> after;
    };
    const std::vector<Case> cases = {
        {"reset question over the settings",
         [&] {
             tapObject("Titlepanel1Settings");
             tapObject("Resetbutton");
         },
         {{{"Resetconfirm", false}, {"setpanel", true}},
          {{"setpanel", false}, {"Titlepanel1", true}}}},
        {"settings",
         [&] { tapObject("Titlepanel1Settings"); },
         {{{"setpanel", false}, {"Titlepanel1", true}}}},
        {"dressing screen, back to the start screen as OK does",
         [&] { tapObject("Titlepanel1Dress"); },
         {{{"Titlepanel2", false}, {"Titlepanel1", true}}}},
        {"hidden menus come back",
         [&] { tapObject("Titlepanel1Closeall"); },
         {{{"Menubar", true}, {"Titlepanel1Settings", true}, {"allopenbutton", false}}}},
        {"waiting panel over the dressing screen",
         [&] {
             tapObject("Titlepanel1Dress");
             tapObject("Headinpage2");
             tapObject("HeadLock41");
         },
         {{{"loadingpanel", false}, {"Titlepanel2", true}},
          {{"Titlepanel2", false}, {"Titlepanel1", true}}}},
        {"message panel",
         [&] { call("Adsmanager", "Custompanelopen", std::string("hello")); },
         {{{"Custompanel", false}, {"Titlepanel1", true}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        c.open();
        for (std::size_t press = 0; press < c.after.size(); ++press) {
            SCOPED_TRACE("press " + std::to_string(press + 1));
            EXPECT_TRUE(back());
            tw->frames(1);
            for (const auto& [name, shown] : c.after[press])
                EXPECT_EQ(active(name), shown) << name;
        }
        EXPECT_FALSE(back()) << "nothing is left to close";
        EXPECT_TRUE(active("Titlepanel1"));
        EXPECT_TRUE(active("Menubar"));
        EXPECT_EQ(DataController::Instance().Move(), 1);
    }
}

} // namespace
} // namespace dressup::testing
