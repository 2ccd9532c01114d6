// The player's look kept in the progress file, on the real scene "fight": over
// a restart, in slots, through undo and redo, in a captured picture and while
// a locked item is tried on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../support/log_capture.h"
#include "game_process.h"
#include "game_rig.h"
#include "looks/look.h"
#include "looks/look_screen.h"
#include "looks/picture_look.h"
#include "platform/core/components.h"
#include "stickers/dragon.h"

namespace dressup::reliability {
namespace {

using C = CostumeCategory;

// Each test gets a fixture of its own, and so a fresh folder and progress file; restart() is what
// carries state from one run of the game to the next within a test. The helpers read the live
// world, so what they return describes the moment of the call.
class LooksTest : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }

    // Ends the game and starts it again on the same file.
    void restart() {
        // The old game is destroyed first. Assignment alone would construct the new rig while the
        // old game was still alive on the same file.
        rig.reset();
        rig = std::make_unique<GameRig>(folder.file("prefs.sqlite3"), 7);
        ASSERT_EQ(rig->error(), "");
        run("frames 1");
    }
    // The last newline is added here, so callers leave it out. A failed assertion marks the test
    // as failed but leaves only this helper; the calling test goes on.
    void run(const std::string& script) { ASSERT_EQ(rig->run(script + "\n"), ""); }
    Look screen() {
        // A screen that yields no look is read as a default Look, so a comparison with a dressed
        // one fails instead of reading an empty optional.
        const auto now = readScreenLook(rig->world());
        return now ? now->look : Look{};
    }
    // The name of the picture an object draws, through whichever of the two components it has, or
    // an empty string with neither. The argument may also be a path of names, for a part whose own
    // name is not enough to find it.
    std::string sprite(const std::string& name) {
        World& w = rig->world();
        const ObjectRef o = w.lookup(name);
        if (auto* r = w.componentOn<SpriteRenderer>(o)) return r->sprite.name();
        if (auto* i = w.componentOn<Image>(o)) return i->sprite.name();
        return "";
    }
    bool shown(const std::string& name) {
        const Object* o = rig->world().get(rig->world().lookup(name));
        return o && o->activeInHierarchy();
    }
    // The placed stickers, oldest first.
    std::vector<Dragon*> stickers() {
        std::vector<Dragon*> all;
        // The walk hands out const references, while the tests move, turn and reorder stickers,
        // hence the cast. The pointers belong to the world and must not be used after restart().
        rig->world().forEachComponent<Dragon>([&](const Dragon& d) {
            // A template can carry the component as well and would otherwise be counted as a
            // placed sticker.
            if (!d.object().isTemplate()) all.push_back(const_cast<Dragon*>(&d));
        });
        // The walk's order is not relied on: sorting by serial puts the sticker made last at the
        // back, which placeStickers needs to find the one it has just placed.
        std::sort(all.begin(), all.end(), [](const Dragon* a, const Dragon* b) {
            return a->object().serial() < b->object().serial();
        });
        return all;
    }
    // Places stickers and puts each where, and as large, turned and mirrored
    // as, it is asked to be.
    void placeStickers(const std::vector<PlacedSticker>& placed) {
        for (const PlacedSticker& s : placed) {
            run("call Allcosclick Stickeropen " + std::to_string(s.sticker));
            // Looked up anew on each pass, after the click has made the sticker. Place and look
            // are then set directly, without going through a drag.
            Dragon* newest = stickers().back();
            rig->world().setWorldPosition(newest->objectRef(), {s.x, s.y, 0});
            newest->setLook(s.scale, s.turn, s.mirror);
            run("frames 1");
        }
    }

    // Declared before rig on purpose: members are destroyed in reverse order, so the game ends
    // before its folder is removed.
    Folder folder;
    std::unique_ptr<GameRig> rig;
};

TEST_F(LooksTest, EveryPartOfTheLookIsBackAfterARestartStickersInOrder) {
    run("call Allcosclick Headopen 5\ncall Allcosclick Pajamasopen 3\n"
        "call Allcosclick Overallsopen 2\ncall Allcosclick Backgroundopen 7\nframes 1");
    // Picture 3 is used twice, so the order cannot be judged by picture numbers alone; the places,
    // sizes and turns tell the two apart.
    placeStickers({{3, -1.5f, 2.25f, 1.5f, 30, true}, {1, 0.5f, -3}, {3, 2, 1.125f, 0.75f, -90}});
    // The oldest is brought to the front: it is drawn last, and kept so.
    stickers().front()->bringToFront();
    run("frames 1");
    const Look before = screen();
    ASSERT_EQ(before.stickers.size(), 3u);
    // Turn 30 and the mirroring belong to the sticker placed first. Finding them at the back shows
    // that the look lists stickers in drawing order and not by age.
    EXPECT_EQ(before.stickers.back().turn, 30);
    EXPECT_TRUE(before.stickers.back().mirror);
    restart();
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(sprite("head"), "head/5");
    // Pajamas share the body's pictures at an offset of 160, so item 3 is drawn as body/163.
    EXPECT_EQ(sprite("body"), "body/163");
    EXPECT_EQ(sprite("hairback"), "hairback/2");
    EXPECT_EQ(sprite("Background"), "back/7");
}

TEST_F(LooksTest, ACleanedPictureIsKeptCleaned) {
    run("call Menubasic Delall\nframes 1");
    restart();
    const Look look = screen();
    // Zero means nothing is worn. A fresh game would show head/1 and body/1, so the zeros prove
    // that the empty look was kept and not taken for a missing one.
    EXPECT_EQ(look.head, 0);
    EXPECT_EQ(look.body, 0);
    EXPECT_EQ(look.background, 0);
    EXPECT_EQ(sprite("Background"), "white");
}

TEST_F(LooksTest, BadPartsOfAKeptLookAreLeftOffAndTheRestIsPutBack) {
    struct Case {
        const char* what;
        const char* items; // besides Pajamas 3, which always comes back
        const char* stickers;
        const char* logged;
    };
    // Head 100 is locked by default; the screen has 40 back hairs.
    const Case cases[] = {
        {"a locked head", R"("Head": 100)", "[]", "locked on this machine"},
        {"an unknown category", R"("Hats": 2)", "[]", "unknown category"},
        {"a number out of range", R"("Head": 161)", "[]", "not an item"},
        {"a back hair the screen lacks", R"("Overalls": 41)", "[]", "not an item"},
        {"a sticker without a picture", R"("Head": 2)", R"([{"x": 1, "y": 1}, {"sticker": 2}])",
         "without a picture"},
        {"a locked sticker", R"("Head": 2)", R"([{"sticker": 60}, {"sticker": 2}])", "locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text goes straight into the store, since the screen would not produce such looks
        // itself. The first case becomes a look with Pajamas 3, Head 100, background 9 and no
        // stickers.
        rig->lookStore().keep(std::string(R"({"version": 1, "items": {"Pajamas": 3, )") + c.items +
                              R"(}, "background": 9, "stickers": )" + c.stickers + "}");
        // Capturing starts before the restart because the kept look is read, and its bad parts are
        // logged, while the game starts.
        testing::LogCapture log;
        restart();
        EXPECT_EQ(sprite("body"), "body/163");
        EXPECT_EQ(sprite("Background"), "back/9");
        const bool logged = std::any_of(log.lines.begin(), log.lines.end(), [&](auto& l) {
            return l.find(c.logged) != std::string::npos;
        });
        EXPECT_TRUE(logged);
        // In both sticker cases the bad entry comes before sticker 2, so finding just that one
        // shows that reading goes on past a bad entry.
        if (std::string(c.stickers) != "[]") {
            ASSERT_EQ(screen().stickers.size(), 1u);
            EXPECT_EQ(screen().stickers[0].sticker, 2);
        }
    }
}

// A look is any text a picture or another program put in the file: nested
// far past any look (and far past what a walk that recurses survives), it is
// refused by every reader of looks before any walk; within the bound its
// parts are left out, each told in a line that quotes only their start.
TEST_F(LooksTest, ADeepLookIsRefusedByEveryReaderOfLooks) {
    // Builds n arrays, one inside the other: arrays(3) is three opening brackets and then three
    // closing ones.
    const auto arrays = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    // An object level takes six characters where an array level takes two. A third of the levels,
    // 40000, therefore makes the same 240000 characters.
    const auto objects = [](int n) {
        std::string t;
        for (int i = 0; i < n; ++i)
            t += R"({"a":)";
        return t + "1" + std::string(n, '}');
    };
    constexpr int kDeep = 120000; // some 240 KB, within a look's length
    const std::string start = R"({"version": 1, )";
    // The look itself and its items object already take two levels, so kMaxLookDepth - 2 arrays
    // under the head end exactly at the bound, and one array more goes past it.
    const struct {
        const char* name;
        std::string text;
        // True when the whole look must be turned down, false when only the bad part is left out.
        bool refused;
    } cases[] = {
        {"arrays under the head", start + R"("items": {"Head": )" + arrays(kDeep) + "}}", true},
        {"arrays as the background", start + R"("background": )" + arrays(kDeep) + "}", true},
        {"objects under a category", start + R"("items": {"Hats": )" + objects(kDeep / 3) + "}}",
         true},
        {"arrays as a sticker's place",
         start + R"("stickers": [{"sticker": 2, "x": )" + arrays(kDeep) + "}]}", true},
        {"one level past the bound",
         start + R"("items": {"Head": )" + arrays(kMaxLookDepth - 1) + "}}", true},
        {"at the bound", start + R"("items": {"Head": )" + arrays(kMaxLookDepth - 2) + "}}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A text over the length limit could be refused for its length, and the case would then
        // say nothing about depth.
        ASSERT_LE(c.text.size(), kMaxLookText);
        const LookReading reading = readLook(c.text, 40);
        EXPECT_EQ(!reading.look, c.refused) << reading.refused;
        for (const std::string& line : reading.leftOut)
            EXPECT_LT(line.size(), 120u) << line;

        // The kept look, put back at a start: refused, the game's first look
        // stays; read, its head left out leaves none.
        const std::string head = c.refused ? "head/1" : "tuming";
        rig->lookStore().keep(c.text);
        restart();
        EXPECT_EQ(sprite("head"), head);
        // A slot: shown on the panel and worn.
        ASSERT_EQ(rig->lookStore().saveSlot(1, {c.text, 1'767'225'600}), SlotWrite::saved);
        // Head 1 is put on before the slot is worn, so both outcomes can be told apart: a refused
        // slot leaves head/1, and one that is read takes the head off. Opening the panel first
        // makes it deal with the same text.
        run("call Allcosclick Headopen 1\ncall Looks Lookspanelopen\nframes 1\n"
            "call Looks Lookload 1\nframes 1");
        EXPECT_EQ(sprite("head"), head);
        // A captured picture carrying it.
        std::string png;
        {
            // A shot of the running game supplies a valid PNG to carry the text.
            run("shot " + folder.file("plain.png"));
            std::ifstream in(folder.file("plain.png"), std::ios::binary);
            png.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::string why;
        const auto carrying = withLookChunk(png, c.text, why);
        // Embedding has to succeed even for the texts that are too deep, so that any refusal below
        // comes from opening the picture.
        ASSERT_TRUE(carrying) << why;
        run("call Allcosclick Headopen 1\nframes 1");
        openPicture(rig->world(), rig->looks(), folder.write("deep.png", *carrying));
        run("frames 1");
        // Searching backwards from position 0 tests for a prefix: the panel must begin with the
        // refusal or with the name of the opened file.
        EXPECT_EQ(
            panelText(rig->world()).rfind(c.refused ? "이 사진은 열 수 없어요" : "deep.png", 0), 0u)
            << panelText(rig->world());
        EXPECT_EQ(sprite("head"), head);
        // The next case then saves into an empty slot again.
        rig->lookStore().deleteSlot(1);
    }
}

// A look with a great many bad parts is told in a bounded number of lines.
TEST_F(LooksTest, ALookOfManyBadPartsIsToldInFewShortLines) {
    std::string items;
    for (int i = 0; i < 5000; ++i)
        items += "\"Hat" + std::to_string(i) + "\": 1, ";
    const std::string longName(100000, 'x');
    const LookReading reading = readLook(
        R"({"version": 1, "items": {)" + items + "\"" + longName + R"(": 2, "Head": 3}})", 40);
    ASSERT_TRUE(reading.look);
    // Head stands last in the text, so a look with more bad parts than lines to tell them must
    // still be read to its end.
    EXPECT_EQ(reading.look->head, 3);
    ASSERT_EQ(reading.leftOut.size(), kMaxLeftOutLines + 1);
    // The 5000 made-up hats and the one long name are 5001 bad parts; those beyond the line limit
    // are only counted, in one closing line.
    EXPECT_EQ(reading.leftOut.back(), std::to_string(5001 - kMaxLeftOutLines) + " more parts");
    // The long name is read again on its own, because among the thousands its line could be one of
    // those merely counted.
    const LookReading one = readLook(R"({"version": 1, "items": {")" + longName + R"(": 2}})", 40);
    ASSERT_EQ(one.leftOut.size(), 1u);
    EXPECT_LT(one.leftOut[0].size(), 80u) << "the name is quoted by its start";
}

TEST_F(LooksTest, AKeptLookThatIsNoLookChangesNothing) {
    for (const char* text :
         {"", "not json", "[1, 2]", R"({"version": 99, "items": {"Head": 3}})"}) {
        SCOPED_TRACE(text);
        rig->lookStore().keep(text);
        restart();
        // The text with version 99 is well formed and names a head that could be worn, so head/1
        // here shows that the version alone is enough to turn a look away.
        EXPECT_EQ(sprite("head"), "head/1");
        EXPECT_EQ(sprite("body"), "body/1");
    }
}

TEST_F(LooksTest, SlotsSaveLoadReplaceAfterAskingAndDelete) {
    run("call Allcosclick Headopen 3\nframes 1\ncall Looks Looksave 1");
    EXPECT_FALSE(shown("Lookconfirm"));
    run("call Allcosclick Headopen 4\nframes 1\ncall Looks Looksave 1");
    ASSERT_TRUE(shown("Lookconfirm")) << "an occupied slot asks first";
    // The screen wears head 4 when the slot is loaded, so head/3 shows both that the answer no
    // left the slot alone and that loading changes the screen.
    run("call Looks Lookconfirmno\ncall Looks Lookload 1\nframes 1");
    EXPECT_EQ(sprite("head"), "head/3") << "no kept the old look";

    run("call Allcosclick Headopen 4\nframes 1\ncall Looks Looksave 1\ncall Looks Lookconfirmyes");
    // Head 6 goes on in between; otherwise head/4 would already be on the screen and loading would
    // prove nothing.
    run("call Allcosclick Headopen 6\nframes 1\ncall Looks Lookload 1\nframes 1");
    EXPECT_EQ(sprite("head"), "head/4");

    run("call Looks Lookspanelopen\nframes 1");
    EXPECT_NE(rig->world().componentOn<Text>(rig->world().lookup("Lookslot1Time"))->text, "");
    EXPECT_TRUE(shown("Lookslot1Load"));
    EXPECT_FALSE(shown("Lookslot2Load")) << "an empty slot has nothing to load";
    // The full path picks the head inside this slot's thumbnail, not the one on the dressed
    // figure.
    EXPECT_EQ(sprite("Lookspanel/Lookscard/Lookslot1/Lookslot1Thumb/Head"), "head/4");

    run("call Looks Lookdelete 1");
    ASSERT_TRUE(shown("Lookconfirm")) << "deleting asks";
    run("call Looks Lookconfirmyes");
    EXPECT_EQ(rig->lookStore().slots().count(1), 0u);

    // Slots are numbered 1 to 12, so 0 and 13 are the nearest numbers outside. Each must be
    // ignored by saving, loading and deleting, without a question being asked.
    for (int n : {0, -1, 13, 1000}) {
        run("call Looks Looksave " + std::to_string(n) + "\ncall Looks Lookload " +
            std::to_string(n) + "\ncall Looks Lookdelete " + std::to_string(n));
        EXPECT_FALSE(shown("Lookconfirm"));
    }
    // Slot 1 was deleted above, so any entry left here would come from one of the numbers out of
    // range.
    EXPECT_TRUE(rig->lookStore().slots().empty());

    run("call Looks Looksave 12");
    restart();
    EXPECT_EQ(rig->lookStore().slots().count(12), 1u) << "slots outlast the run";
}

// A reset erases the slots at once and shows the fresh screen 0.3 s later:
// in between, the look on the screen is the one erased, and My looks is not
// there to save it, wear a slot or delete one.
TEST_F(LooksTest, BetweenAResetAndTheFreshScreenNoSlotIsSavedWornOrDeleted) {
    const struct {
        const char* name;
        // An empty string adds no action of its own: that case only watches the panel that was
        // open when the reset came.
        const char* during; // script lines within the reset's delay
    } cases[] = {
        {"save", "call Looks Looksave 1"},
        {"save into a slot that held one", "call Looks Looksave 2\ncall Looks Lookconfirmyes"},
        {"open the panel", "call Looks Lookspanelopen"},
        {"wear", "call Looks Lookload 2"},
        {"delete", "call Looks Lookdelete 2\ncall Looks Lookconfirmyes"},
        {"the panel left open", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round fills slot 2 and then dresses differently, so wearing the slot, or saving
        // the erased look, would be noticed. Only two frames follow the reset, so that the lines
        // under test still run within its delay.
        run("call Allcosclick Headopen 2\nframes 1\ncall Looks Looksave 2\n"
            "call Allcosclick Headopen 5\nframes 1\ncall Looks Lookspanelopen\n"
            "call Test Delall\nframes 2");
        EXPECT_FALSE(shown("Lookspanel")) << "the panel closes with the reset";
        run(std::string(c.during) + "\nframes 2");
        EXPECT_FALSE(shown("Lookspanel"));
        EXPECT_FALSE(shown("Lookconfirm"));
        EXPECT_TRUE(rig->lookStore().slots().empty());
        EXPECT_EQ(panelText(rig->world()).find("저장했어요"), std::string::npos)
            << "no slot is said saved: " << panelText(rig->world());
        // Half a second takes the game past the 0.3 s delay.
        run("wait 0.5\nframes 2");
        EXPECT_EQ(sprite("head"), "head/1") << "the fresh screen";
        EXPECT_TRUE(rig->lookStore().slots().empty());
        run("call Looks Looksave 1");
        EXPECT_EQ(rig->lookStore().slots().count(1), 1u) << "saving is back";
        // Removes the slot saved just above, so the next round does not begin with it.
        rig->lookStore().eraseAll();
    }
}

// A slot's time comes from the file, which another program or a clock gone
// wrong may have written: outside the years the game can have saved in, the
// slot says the time is unknown rather than drawing a nonsense date.
TEST_F(LooksTest, ASlotTimeOutsideTheYears2000To2200IsShownAsUnknown) {
    // The years are tried close to both ends. The time 946900000 is 215200 seconds, about two and
    // a half days, into 2000, so no time zone can move it back into 1999; the last digit of its
    // day is left open for the same reason.
    const struct {
        std::int64_t savedAt;
        const char* korean; // the start of the slot's time, in either language
        const char* english;
    } cases[] = {
        {INT64_MAX, "저장한 때를 알 수 없음", "Time unknown"},
        {INT64_MIN, "저장한 때를 알 수 없음", "Time unknown"},
        {0, "저장한 때를 알 수 없음", "Time unknown"},
        {-1, "저장한 때를 알 수 없음", "Time unknown"},
        {7'321'000'000, "저장한 때를 알 수 없음", "Time unknown"}, // 2201-12
        {946'900'000, "2000-01-0", "2000-01-0"},
        {1'767'225'600, "2026-01-01", "2026-01-01"},
        {7'260'000'000, "2200-0", "2200-0"},
    };
    const std::string look = R"({"version": 1, "items": {"Head": 2}})";
    // Case i goes into slot i + 1, since slots count from 1. Saving through the store lets the
    // test choose the time, which the panel's own save would not.
    for (int i = 0; i < int(std::size(cases)); ++i)
        rig->lookStore().saveSlot(i + 1, {look, cases[i].savedAt});
    // The same slots are shown in both languages, so the second pass also checks that opening the
    // panel again writes the times in the new language.
    for (const char* language : {"kr", "en"}) {
        SCOPED_TRACE(language);
        run(std::string("call Tansbutton Transgo ") + language +
            "\ncall Looks Lookspanelopen\nframes 1");
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].savedAt);
            const std::string name = "Lookslot" + std::to_string(i + 1);
            const std::string time =
                rig->world().componentOn<Text>(rig->world().lookup(name + "Time"))->text;
            EXPECT_EQ(
                time.rfind(language == std::string("en") ? cases[i].english : cases[i].korean, 0),
                0u)
                << time;
            // An unknown time must not take the load button away.
            EXPECT_TRUE(shown(name + "Load")) << "the look itself is there to wear";
        }
    }
}

TEST_F(LooksTest, UndoAndRedoWalkAMixedSequenceAndStopAtTheRunsStart) {
    // The first entry is the look at the start of the run, and entry i the look after the i-th
    // change, so undo and redo can be checked step by step.
    std::vector<Look> seen{screen()};
    // The random change is the hard one for redo: it has to bring back the very look recorded here
    // and not draw another.
    const char* changes[] = {"call Allcosclick Headopen 7",     "call Allcosclick Backgroundopen 4",
                             "call Allcosclick Stickeropen 5",  "call Menubasic Delall",
                             "call Allcosclick Overallsopen 3", "call Randomcharacter Randomopen",
                             "call Allcosclick Suitsopen 2"};
    for (const char* change : changes) {
        run(std::string(change) + "\nframes 1");
        seen.push_back(screen());
    }
    // A drag is one step: from where the sticker was to where it is let go.
    run("call Menu Titlepanelopen 1\nframes 1");
    // A new sticker finds a free spot of the picture: the drag starts where it is.
    Vec2 at{};
    // The pointer lines take screen coordinates, so the sticker's world position is converted.
    // Templates are passed over, since a press has to land on a placed sticker.
    for (ObjectRef r : rig->world().allObjects())
        if (const Object* o = rig->world().get(r); !o->isTemplate() && o->get<Dragon>())
            at = rig->world().worldToScreen(rig->world().worldPosition(r));
    run("down " + std::to_string(at.x) + " " + std::to_string(at.y) +
        "\nmove 400 700\nmove 420 720\nup\nwait 0.3");
    seen.push_back(screen());
    // A drag that missed would record the same look twice, and every later step would then be
    // compared with the wrong entry.
    ASSERT_NE(seen.back(), seen[seen.size() - 2]) << "the drag moved the sticker";

    // The condition tests i and then lowers it: with nine looks the body sees 7 down to 0, so the
    // first undo is compared with the look before the drag.
    for (std::size_t i = seen.size() - 1; i-- > 0;) {
        // Odd steps go through the History call and even ones through the key, so both are shown
        // to walk one and the same history.
        run(i % 2 ? "call History Undo\nframes 1" : "key ctrl+z");
        EXPECT_EQ(screen(), seen[i]) << "undo back to step " << i;
    }
    // One undo more than there were changes must leave the starting look alone.
    run("call History Undo\nframes 1");
    EXPECT_EQ(screen(), seen[0]) << "nothing more to undo";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // Three ways to redo take turns: step 1 uses Ctrl+Shift+Z, step 2 the History call and
        // step 3 Ctrl+Y.
        run(i % 3 == 0   ? "key ctrl+y"
            : i % 3 == 1 ? "key ctrl+shift+z"
                         : "call History Redo\nframes 1");
        EXPECT_EQ(screen(), seen[i]) << "redo to step " << i;
    }
    // A new change drops what could be redone.
    run("call History Undo\nframes 1\ncall Allcosclick Headopen 2\nframes 1");
    EXPECT_FALSE(rig->looks().canRedo());

    const Look last = screen();
    // The last look came after a mix of undos, redos and a new change, so the file must hold where
    // that walk ended and not just the latest costume click.
    restart();
    EXPECT_EQ(screen(), last) << "each undo and redo is kept";
    EXPECT_FALSE(rig->looks().canUndo()) << "the history is this run's only";
    run("call History Undo\nframes 1");
    EXPECT_EQ(screen(), last);
}

TEST_F(LooksTest, AnUndoOfACostumeLeavesThePlacedStickersAsTheyAre) {
    placeStickers({{3, -1.5f, 0.5f, 1.2f, 15, false}, {8, 1.0f, -2.0f, 0.8f, 0, true}});
    // Comparing looks would not be enough: a sticker removed and made again could look the same,
    // but it would have another serial.
    std::vector<std::uint64_t> before;
    for (const Dragon* d : stickers())
        before.push_back(d->object().serial());
    const Look dressed = screen();
    run("call Allcosclick Headopen 7\nframes 1\ncall History Undo\nframes 1");
    EXPECT_EQ(screen(), dressed);
    std::vector<std::uint64_t> after;
    for (const Dragon* d : stickers())
        after.push_back(d->object().serial());
    EXPECT_EQ(after, before) << "the same stickers, not made anew";
}

TEST_F(LooksTest, TheUndoButtonsShowWhetherTheyCanAct) {
    // Reads the button's own flag. Both title panels have undo and redo buttons, and all of them
    // must follow the one history.
    const auto interactable = [&](const char* name) {
        return rig->world().componentOn<Button>(rig->world().lookup(name))->interactable;
    };
    run("frames 1");
    EXPECT_FALSE(interactable("Titlepanel1Undo"));
    EXPECT_FALSE(interactable("Titlepanel2Redo"));
    run("call Allcosclick Headopen 7\nframes 2");
    EXPECT_TRUE(interactable("Titlepanel1Undo"));
    EXPECT_TRUE(interactable("Titlepanel2Undo"));
    run("call History Undo\nframes 2");
    // The single change has been undone, so the history is back at its start: nothing is left to
    // undo and one step can be redone.
    EXPECT_FALSE(interactable("Titlepanel1Undo"));
    EXPECT_TRUE(interactable("Titlepanel1Redo"));
}

TEST_F(LooksTest, TheCapturedPictureCarriesItsLookAndADamagedOneIsRefused) {
    run("call Allcosclick Headopen 8\ncall Allcosclick Weddingopen 2\nframes 1");
    placeStickers({{4, 1, 2}});
    const Look captured = screen();
    run("call Menubasic Capture\nframes 1");
    std::filesystem::path picture;
    for (const auto& e : std::filesystem::directory_iterator(folder.path() / "pictures"))
        picture = e.path();
    ASSERT_FALSE(picture.empty());
    std::string why;
    const auto text = readPictureLook(picture.string(), why);
    ASSERT_TRUE(text) << why;
    EXPECT_EQ(readLook(*text, 40).look, captured);

    // Clearing first makes sure that the costume seen afterwards comes from the picture. The
    // sticker stays through Delall, so equality also shows that opening replaces stickers and does
    // not add to them.
    run("call Menubasic Delall\nframes 1");
    openPicture(rig->world(), rig->looks(), picture.string());
    run("frames 1");
    EXPECT_EQ(screen(), captured);

    std::string bytes;
    {
        std::ifstream in(picture, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t chunk = bytes.find("dressup-look");
    ASSERT_NE(chunk, std::string::npos);
    std::string damaged = bytes;
    // Flips one bit in the chunk's data. The file is still a PNG with a look chunk, but the
    // chunk's checksum no longer matches what it holds.
    damaged[chunk + 30] ^= 0x20;
    const std::string noPng = "GIF89a not a picture";
    // A PNG chunk starts with four bytes of length and four of type, so the cut falls 8 bytes
    // before the keyword. The last 12 bytes are the empty end chunk, put back so that the file
    // still ends as a PNG does.
    std::string noChunk = bytes.substr(0, chunk - 8) + bytes.substr(bytes.size() - 12);
    const std::string fifo = folder.file("fifo.png");
    // Opening a pipe that has no writer normally blocks, so a reader that does not look at the
    // kind of file first could hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder.file("huge.png");
    // The real picture is stretched to one byte over the limit, which leaves its size as the
    // reason for the refusal.
    std::filesystem::resize_file(folder.write("huge.png", bytes), kMaxPictureBytes + 1);
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {{folder.write("damaged.png", damaged), "damaged"},
                          {folder.write("nopng.png", noPng), "not a PNG"},
                          {folder.write("nochunk.png", noChunk), "no look"},
                          {fifo, "not a regular file"},
                          {huge, "too large"},
                          {folder.file("missing.png"), "cannot be opened"}};
    // The screen now differs from the captured look, so a refused picture that was put on all the
    // same would be noticed.
    run("call Allcosclick Headopen 2\nframes 1");
    const Look before = screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string refused;
        EXPECT_FALSE(readPictureLook(c.path, refused));
        EXPECT_NE(refused.find(c.why), std::string::npos) << refused;
        openPicture(rig->world(), rig->looks(), c.path);
        run("frames 1");
        EXPECT_EQ(screen(), before);
        EXPECT_TRUE(shown("Custompanel"));
    }
}

TEST_F(LooksTest, AnOpenedPictureLeavesLockedItemsOffAndSaysHowMany) {
    // One of the game's own images serves as the carrier: the look travels in a chunk of its own,
    // whatever the picture shows.
    const std::string png = [&] {
        std::ifstream in(std::string(DRESSUP_BINARY_DIR) + "/res/ui/close.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::string why;
    const auto with = withLookChunk(
        png, R"({"version": 1, "items": {"Head": 150, "Nurse": 20}, "background": 100})", why);
    ASSERT_TRUE(with) << why;
    const std::string path = folder.write("locked.png", *with);
    run("call Tansbutton Transgo en");
    openPicture(rig->world(), rig->looks(), path);
    run("frames 1");
    // All three parts of the look are locked, Head 150, Nurse 20 and background 100, so the head
    // worn before stays on. The background counts as an item in the number told.
    EXPECT_EQ(sprite("head"), "head/1");
    const std::string told =
        rig->world().componentOn<Text>(rig->world().lookup("Custompaneltext"))->text;
    EXPECT_NE(told.find("3 locked items"), std::string::npos) << told;
}

TEST_F(LooksTest, OpeningAPictureWithoutAPickerSaysToDropOne) {
    // A window has no gallery to ask: the panel's open button says what to do.
    run("call Tansbutton Transgo en\nclick Titlepanel1Looks\nclick Looksopen\nframes 1");
    EXPECT_TRUE(shown("Custompanel"));
    const std::string told =
        rig->world().componentOn<Text>(rig->world().lookup("Custompaneltext"))->text;
    EXPECT_NE(told.find("Drop a captured picture on the window"), std::string::npos) << told;
}

TEST_F(LooksTest, APreviewIsUndoneOnSkipFailureAndCloseAndKeptOnCompletion) {
    // Dress 50 is locked by default: its overlay asks for code 1050.
    struct Case {
        const char* what;
        const char* outcome;
        // The script lines that bring the case to its end: a longer wait where the advertisement
        // is shown, a shorter one where it fails.
        const char* then;
        bool kept;
    };
    const Case cases[] = {
        {"skipped", "skip", "wait 8", false},
        {"failed to load", "fail-load", "wait 2", false},
        {"failed to show", "fail-show", "wait 2", false},
        {"waiting panel closed", "fail-load", "call Ads loadingpanelclose", false},
        {"completed", "complete", "wait 8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An unlock or a look left by the round before would change what this one starts with, so
        // both are erased and the game is started again on the emptied file.
        rig->world().prefs().deleteAll();
        rig->lookStore().eraseAll();
        restart();
        run("call Allcosclick Pajamasopen 2\nframes 1");
        // Pajamas 2, drawn as body/162, is what the figure must return to when the item is not
        // earned.
        const Look before = screen();
        run(std::string("ad ") + c.outcome + "\ncall Ads LoadRewardedAd 1050");
        EXPECT_EQ(sprite("body"), "body/50") << "the item is on at once";
        run(std::string(c.then) + "\nframes 2");
        EXPECT_EQ(sprite("body"), c.kept ? "body/50" : "body/162");
        // Saving a slot after the outcome checks that the preview does not linger in what gets
        // saved, even when the screen already looks right.
        run("call Looks Looksave 1\nframes 1");
        const auto slot = readLook(rig->lookStore().slots().at(1).look, 40).look;
        restart();
        EXPECT_EQ(sprite("body"), c.kept ? "body/50" : "body/162") << "what is kept";
        // The look holds the number within the category, so Pajamas 2 is 2 here although its
        // picture is body/162.
        EXPECT_EQ(slot->body, c.kept ? 50 : 2);
        if (!c.kept) {
            EXPECT_EQ(screen(), before);
        }
    }
}

} // namespace
} // namespace dressup::reliability
