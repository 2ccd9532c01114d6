// The music and button-sound switches: what they store, the icons they show and
// what is heard.
#include "shell_fixture.h"

namespace dressup::testing {
namespace {

// The Soundmanager's fields name the objects it works on. Both images come without a sprite, so an
// icon name read in a test was put there by the component, and an empty one means that it left the
// image alone.
const char* const kScene = R"({"objects": [
  {"name": "GameManager", "components": [
    {"type": "Soundmanager", "background": "Music", "backgroundimage": "Musicswitch",
     "effectimage": "Effectswitch", "Button": "Click"}], "children": [
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "music", "loop": true}]},
    {"name": "Click", "components": [{"type": "AudioSource", "clip": "click"}]}]},
  {"name": "Canvas", "rect": [0, 0, 720, 1280], "children": [
    {"name": "Musicswitch", "rect": [100, 100, 100, 100], "components": [{"type": "Image"}]},
    {"name": "Effectswitch", "rect": [300, 100, 100, 100], "components": [{"type": "Image"}]}]}
]})";

class SoundTest : public ShellTest {
  protected:
    // start() also runs the first frame, so the icons and the music have settled when a test's
    // body begins.
    void SetUp() override { start(kScene); }

    std::string icon(const std::string& object) const {
        return tw->component<Image>(object)->sprite.name();
    }
    bool musicPlaying() const { return tw->component<AudioSource>("Music")->isPlaying(); }
    // Whether a button press is heard now.
    bool clickHeard() {
        AudioSource* click = tw->component<AudioSource>("Click");
        // A click still sounding from an earlier press would count as heard, so it is stopped
        // first. No frame runs between the press and the answer.
        click->stop();
        call("Soundmanager", "Buttonsound");
        return click->isPlaying();
    }
};

TEST_F(SoundTest, AFreshGamePlaysMusicShowsBothSwitchesOnAndClicks) {
    EXPECT_TRUE(musicPlaying());
    EXPECT_TRUE(tw->component<AudioSource>("Music")->loop);
    EXPECT_EQ(icon("Musicswitch"), "soundon");
    EXPECT_EQ(icon("Effectswitch"), "soundon");
    EXPECT_TRUE(clickHeard());
    // Both switches read as on while their keys are absent: starting the game and pressing a
    // button write neither of them.
    EXPECT_FALSE(prefs().hasKey("Soundback"));
    EXPECT_FALSE(prefs().hasKey("Soundeffect"));
}

// One switch: its operation, its setting, its icon, and what it makes heard.
struct Switch {
    const char* op;
    const char* key;
    const char* icon;
    bool music; // the music switch; otherwise the button-sound switch
};
const Switch kSwitches[] = {{"Backgroundon", "Soundback", "Musicswitch", true},
                            {"Effecton", "Soundeffect", "Effectswitch", false}};

class SwitchTest : public SoundTest, public ::testing::WithParamInterface<Switch> {
  protected:
    // Asking about the button sound presses a button, so this is not a plain query and cannot be
    // const.
    bool heard() { return GetParam().music ? musicPlaying() : clickHeard(); }
    // The sound of the other switch, which a press never touches.
    bool otherHeard() { return GetParam().music ? clickHeard() : musicPlaying(); }
    const char* otherIcon() const { return GetParam().music ? "Effectswitch" : "Musicswitch"; }
};

TEST_P(SwitchTest, EachPressFlipsOneAndZeroWithItsIconAndSound) {
    const Switch& s = GetParam();
    call("Soundmanager", s.op);
    // The fallback of -1 tells a stored 0 from a key that was not written. The first press on a
    // fresh store therefore turns an unset switch, which counts as on, into 0.
    EXPECT_EQ(prefs().getInt(s.key, -1), 0);
    EXPECT_EQ(icon(s.icon), "soundoff");
    EXPECT_FALSE(heard());
    EXPECT_TRUE(otherHeard());
    EXPECT_EQ(icon(otherIcon()), "soundon");

    call("Soundmanager", s.op);
    // Switching back on stores 1 and does not remove the key.
    EXPECT_EQ(prefs().getInt(s.key, -1), 1);
    EXPECT_EQ(icon(s.icon), "soundon");
    EXPECT_TRUE(heard());
    EXPECT_TRUE(otherHeard());
}

TEST_P(SwitchTest, AValueOtherThanZeroOrOneIsNeverChangedAndIsSilent) {
    const Switch& s = GetParam();
    for (const std::int32_t stored : {2, -1}) {
        auto store = makeMemoryStore();
        store->setInt(s.key, stored);
        // A new world for each value, so the component meets it as a game started on that store
        // would.
        start(kScene, std::move(store));
        // Neither soundon nor soundoff is set, as the value is neither 1 nor 0.
        EXPECT_EQ(icon(s.icon), "") << "the scene's own picture stays";
        EXPECT_FALSE(heard());

        call("Soundmanager", s.op);
        // The fallback 0 differs from both stored values, so a removed key would fail here as
        // well.
        EXPECT_EQ(prefs().getInt(s.key, 0), stored);
        EXPECT_EQ(icon(s.icon), "");
        EXPECT_FALSE(heard());
        EXPECT_TRUE(otherHeard());
    }
}

TEST_P(SwitchTest, ASwitchTurnedOffStaysOffAfterARestart) {
    const Switch& s = GetParam();
    call("Soundmanager", s.op);
    // Carries the written store over to a new world. Its images start without a sprite again, so
    // the icon below can only follow from the stored value.
    restart(kScene);
    EXPECT_EQ(icon(s.icon), "soundoff");
    EXPECT_FALSE(heard());
    EXPECT_TRUE(otherHeard());
}

// The operation's name becomes part of the test's name, so it must be unique in the table and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Switches, SwitchTest, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.op); });

TEST_F(SoundTest, TheMusicStartsAtOnceWhenSwitchedBackOn) {
    call("Soundmanager", "Backgroundon");
    EXPECT_FALSE(musicPlaying());
    // No frame runs between this press and the check, so the music has to start within the call
    // and not on the next update.
    call("Soundmanager", "Backgroundon");
    EXPECT_TRUE(musicPlaying()) << "before any further frame";
}

TEST(SoundmanagerScene, MissingSwitchesAndSourcesAreToleratedAndLogged) {
    // Declared before the world that uses it, so the device is destroyed last.
    auto audio = openAudioDevice(false);
    TestWorld tw(makeMemoryStore(), {.audio = audio.get(), .advertising = false});
    ASSERT_EQ(tw.load(R"({"objects": [{"name": "GameManager", "components": [
        {"type": "Soundmanager"}]}]})"),
              "");
    tw.frames();
    Component* sound = tw.world->findComponent("Soundmanager");
    // The component names no image and no source, yet the three operations report no error.
    for (const char* op : {"Backgroundon", "Effecton", "Buttonsound"})
        EXPECT_EQ(tw.world->call(*sound, op, nullptr, nullptr), "") << op;
    // The settings are still switched without anything to show or play: one press takes each from
    // unset to 0, where -1 would mean that nothing was stored.
    EXPECT_EQ(tw.store->getInt("Soundback", -1), 0);
    EXPECT_EQ(tw.store->getInt("Soundeffect", -1), 0);
}

} // namespace
} // namespace dressup::testing
