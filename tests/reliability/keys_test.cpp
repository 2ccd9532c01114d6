// The whole game answers a script's keys as the executable does: Esc closes
// the topmost panel and then leaves the wardrobe; Ctrl+Z and Ctrl+Y undo and
// redo a change of the look.
#include <gtest/gtest.h>

#include "game_process.h"
#include "game_rig.h"

namespace dressup::reliability {
namespace {

// A name that finds no object also counts as not shown, so a test that expects false should first
// have seen the same name shown.
bool shown(World& world, const std::string& name) {
    const Object* o = world.get(world.lookup(name));
    return o && o->activeInHierarchy();
}

TEST(Keys, EscapeClosesTheSettingsThenLeavesTheWardrobe) {
    const Folder folder;
    GameRig game(folder.file("prefs.sqlite3"), 1);
    ASSERT_EQ(game.error(), "");
    ASSERT_EQ(game.run("frames 2\ncall Menu Titlepanelopen 2\ncall Menubasic Setpanelopen\n"
                       "frames 1\n"),
              "");
    ASSERT_TRUE(shown(game.world(), "setpanel"));
    // No frames line follows this press, so the panel has to be closed by the time the key command
    // returns.
    ASSERT_EQ(game.run("key escape\n"), "");
    EXPECT_FALSE(shown(game.world(), "setpanel"));
    EXPECT_TRUE(shown(game.world(), "Titlepanel2")) << "one panel a press";
    ASSERT_EQ(game.run("key escape\nframes 1\n"), "");
    EXPECT_FALSE(shown(game.world(), "Titlepanel2"));
    EXPECT_TRUE(shown(game.world(), "Titlepanel1"));
}

TEST(Keys, UndoAndRedoFollowTheLook) {
    const Folder folder;
    GameRig game(folder.file("prefs.sqlite3"), 1);
    ASSERT_EQ(game.error(), "");
    ASSERT_EQ(game.run("frames 2\ncall Menu Titlepanelopen 2\nframes 1\n"), "");
    // The background may be drawn by an Image or by a SpriteRenderer; the one found gives the
    // name, and an empty string means neither is there.
    const auto background = [&] {
        World& w = game.world();
        if (const auto* i = w.componentOn<Image>(w.lookup("Background"))) return i->sprite.name();
        if (const auto* r = w.componentOn<SpriteRenderer>(w.lookup("Background")))
            return r->sprite.name();
        return std::string();
    };
    const std::string before = background();
    ASSERT_EQ(game.run("call Allcosclick Backgroundopen 7\nframes 2\n"), "");
    const std::string after = background();
    // If the click changed nothing, both names would be equal and the checks below would pass with
    // dead keys.
    ASSERT_NE(after, before);
    // The second undo shows that a redone step can be undone again, and Ctrl+Shift+Z is tried as
    // the other key for redo.
    const std::pair<const char*, std::string> presses[] = {
        {"ctrl+z", before}, {"ctrl+y", after}, {"ctrl+z", before}, {"ctrl+shift+z", after}};
    for (const auto& [key, expected] : presses) {
        ASSERT_EQ(game.run(std::string("key ") + key + "\nframes 1\n"), "");
        EXPECT_EQ(background(), expected) << key;
    }
}

} // namespace
} // namespace dressup::reliability
