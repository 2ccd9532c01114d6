// The panel of a page whose progress another tab of the game holds: it says
// so in the chosen language, covers the screen, stays through a back press,
// and offers a button a finger can hit to play here instead.
#include "dressup/backkey.h"
#include "fight_fixture.h"
#include "game/elsewhere.h"
#include "platform/core/components.h"

namespace dressup::testing {
namespace {

class ElsewhereTest : public FightTest {};

TEST_F(ElsewhereTest, TellsInTheChosenLanguageAndHoldsTheScreen) {
    struct Case {
        Holder holder;
        const char* language;
        const char* message;
        const char* button;
    };
    const Case cases[] = {
        {Holder::elsewhere, "kr",
         "게임이 다른 탭에서 열려 있습니다\n여기서 하면 그 탭은 저장을 멈춥니다", "여기서 하기"},
        {Holder::elsewhere, "en",
         "The game is open in another tab\nPlaying here stops saving there", "Play here"},
        {Holder::takenOver, "kr",
         "게임이 다른 탭에서 열렸습니다\n여기서 한 것은 이제 저장되지 않습니다", "여기서 하기"},
        {Holder::takenOver, "en",
         "The game was opened in another tab\nNothing done here is saved now", "Play here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto store = makeMemoryStore();
        store->setString("Trans", c.language);
        start(std::move(store));
        EXPECT_FALSE(active("Elsewherepanel"));
        tw->world->findComponent<Elsewhere>()->tell(c.holder);
        tw->frames();
        ASSERT_TRUE(active("Elsewherepanel"));
        EXPECT_EQ(text("Elsewheretext"), c.message);
        EXPECT_EQ(text("Elsewherepanel/Elsewherecard/Elsewherehere/Label"), c.button);
        const Rect button = tw->world->screenRect(tw->world->findObject("Elsewherehere"));
        EXPECT_GE(std::min(button.w, button.h), 88.f);
        // Nothing under it is played, and no back press closes it.
        tapObject("Titlepanel1Dress");
        EXPECT_FALSE(active("Titlepanel2"));
        pressBack(*tw->world);
        EXPECT_TRUE(active("Elsewherepanel"));
    }
}

} // namespace
} // namespace dressup::testing
