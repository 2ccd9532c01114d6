// The body's skin follows the head worn and headwear is drawn over the hair,
// whatever changed the layers; the traits list the build writes is read line
// by line, a bad line skipped.
#include <fstream>

#include "../support/log_capture.h"
#include "../support/temp_folder.h"
#include "dressup/item_traits.h"
#include "fight_fixture.h"
#include "platform/core/components.h"

namespace dressup::testing {
namespace {

class SkinMatchTest : public FightTest {
  protected:
    // The skin sprite's colour is what changes with the head; its picture changes with the body.
    Color tint() const { return tw->world->componentOn<SpriteRenderer>(tw->find("skin"))->color; }
    Color toneOf(const std::string& head) const {
        // Static, so the list the build wrote is read once and shared by the later calls.
        static const ItemTraits tones =
            ItemTraits::read(std::string(DRESSUP_BINARY_DIR) + "/res", "head");
        const ItemTrait* t = tones.find(head, "skin");
        // A head without a skin line gives an all-zero colour. If both heads compared at the start
        // of the next test were missing, they would be equal and its first assertion would stop
        // it.
        return t ? t->color : Color{0, 0, 0, 0};
    }
};

TEST_F(SkinMatchTest, TheLayersFollowEveryChangeOfHeadAndBody) {
    ASSERT_NE(toneOf("head/1"), toneOf("head/13")) << "the test needs two heads of other tones";
    EXPECT_EQ(sprite("skin"), "skin/1");
    EXPECT_EQ(sprite("bodyfront"), "tuming");
    EXPECT_EQ(tint(), toneOf("head/1"));
    // One operation and the look expected after it. The head field is not compared with the head
    // sprite; it only names the tone the tint must have.
    struct Step {
        const char* type;
        const char* op;
        std::int32_t arg; // 0: none
        const char *head, *skin, *front;
    };
    // The steps run in this order on one world, and each starts from what the last one left. After
    // Cassopen(1) the body is 559, so Headopen(1) still expects skin/559 and changes only the
    // tint. Moving or removing a step changes what the later ones should expect.
    const Step steps[] = {
        {"Allcosclick", "Headopen", 13, "head/13", "skin/1", "tuming"},
        // Others 5 is the witch: her hat is worn over the hair.
        {"Allcosclick", "Qitaopen", 5, "head/13", "skin/768", "bodyfront/768"},
        {"Allcosclick", "Cassopen", 1, "head/13", "skin/559", "bodyfront/559"},
        {"Allcosclick", "Headopen", 1, "head/1", "skin/559", "bodyfront/559"},
        // Pyjamas 5 is the animal hoodie: its hood and ears go over the hair.
        {"Allcosclick", "Pajamasopen", 5, "head/1", "skin/165", "bodyfront/165"},
        {"Allcosclick", "Dressopen", 7, "head/1", "skin/7", "tuming"},
        // Clearing the picture leaves no skin and no headwear, and keeps the tint.
        {"Menubasic", "Delall", 0, "head/1", "tuming", "tuming"},
        {"Allcosclick", "Headopen", 13, "head/13", "tuming", "tuming"},
        {"Allcosclick", "Sweatpantsopen", 2, "head/13", "skin/242", "tuming"},
    };
    for (const Step& s : steps) {
        // Delall is called without an argument, so 0 picks the shorter form of call.
        if (s.arg)
            call(s.type, s.op, s.arg);
        else
            call(s.type, s.op);
        // A frame is run so that the layers are checked after the world has updated.
        tw->frames(1);
        SCOPED_TRACE(std::string(s.op) + "(" + std::to_string(s.arg) + ")");
        EXPECT_EQ(sprite("skin"), s.skin);
        EXPECT_EQ(sprite("bodyfront"), s.front);
        EXPECT_EQ(tint(), toneOf(s.head));
    }
}

TEST(ItemTraits, ReadsGoodLinesAndSkipsBadOnesWithALine) {
    TempFolder res("traits");
    ASSERT_FALSE(res.path.empty());
    std::filesystem::create_directories(res.path / "traits");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before it is read below.
    std::ofstream(res.path / "traits" / "head.txt") << "# name axis option colour\n"
                                                       "head/1 skin peach #ffe1d0\n"
                                                       "head/1 hair cocoa #9a6446\n"
                                                       "head/2 skin umber 74472f\n"
                                                       "head/3 skin umber #74472\n"
                                                       "head/4 skin umber #74472fff\n"
                                                       "head/5 skin umber #74472f extra\n"
                                                       "head/6 skin\n"
                                                       "\n"
                                                       "head/7 skin umber #74472f\n";
    // The capture has to exist before the read, or the lines about skipped entries would be
    // missed.
    LogCapture log;
    const ItemTraits t = ItemTraits::read(res.path.string(), "head");
    // The three are the skin and the hair of head/1 and the skin of head/7. An entry is found by
    // name and axis together, so one head can have several.
    EXPECT_EQ(t.size(), 3u);
    ASSERT_NE(t.find("head/1", "skin"), nullptr);
    EXPECT_EQ(t.find("head/1", "skin")->option, "peach");
    // Each pair of hex digits is divided by 255: ff gives 1, e1 is 225 and d0 is 208. The list has
    // no alpha, so it is set to 1.
    EXPECT_EQ(t.find("head/1", "skin")->color, (Color{1.f, 225 / 255.f, 208 / 255.f, 1}));
    EXPECT_EQ(t.find("head/1", "hair")->option, "cocoa");
    // The last line is good and follows all the bad ones, which shows that a bad line does not end
    // the reading.
    ASSERT_NE(t.find("head/7", "skin"), nullptr);
    for (const char* skipped : {"head/2", "head/3", "head/4", "head/5", "head/6"})
        EXPECT_EQ(t.find(skipped, "skin"), nullptr) << skipped;
    // One line for each of the five bad entries. The heading that starts with # and the blank line
    // are passed over silently.
    EXPECT_EQ(log.lines.size(), 5u);
    // A list that does not exist gives an empty result rather than an error, and adds one more
    // line to the log.
    EXPECT_EQ(ItemTraits::read(res.path.string(), "nothing").size(), 0u);
    EXPECT_EQ(log.lines.size(), 6u) << "a missing list is told";
}

} // namespace
} // namespace dressup::testing
