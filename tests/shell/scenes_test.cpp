// Scene changes behind the loading message, the reset, the version label
// and the device requests.
#include <vector>

#include "platform/video/display.h"
#include "shell_fixture.h"
#include "state/stores.h"

namespace dressup::testing {
namespace {

// The panel starts inactive and its text reads "scene text", so a test can tell whether a scene
// change has shown the loading message.
const char* const kStart = R"({"objects": [
  {"name": "GameManager", "components": [
    {"type": "Scenemove", "Custompanel": "Custompanel", "Custompaneltext": "Custompaneltext"},
    {"type": "Test"}, {"type": "Donoff"},
    {"type": "Version", "versiontext": "Versionlabel", "count": "1.0.3"}]},
  {"name": "Canvas", "rect": [0, 0, 720, 1280], "children": [
    {"name": "Versionlabel", "rect": [0, 0, 300, 40], "components": [{"type": "Text"}]},
    {"name": "Custompanel", "active": false, "rect": [0, 500, 720, 200], "children": [
      {"name": "Custompaneltext", "rect": [0, 0, 720, 200],
       "components": [{"type": "Text", "text": "scene text"}]}]}]}
]})";

// A scene that holds only an object named after itself.
std::string markerScene(const std::string& name) {
    // The name goes into the JSON unescaped, so it must hold no quote or backslash. The object of
    // that name lets a test check that the scene's content arrived, beside the scene's name.
    return R"({"objects": [{"name": ")" + name + R"("}]})";
}

class ScenemoveTest : public ShellTest {
  protected:
    void SetUp() override { begin(); }
    // Kept apart from SetUp so that a test can begin again on a store it has filled. start()
    // builds a new world, so the scenes to change to are registered again after it.
    void begin(std::unique_ptr<PreferenceStore> store = nullptr) {
        start(kStart, std::move(store));
        for (const char* name : {"A", "B", "fight"})
            tw->inlineScenes[name] = markerScene(name);
    }

    std::string scene() const { return tw->world->sceneName(); }
    // Runs frames for the given game seconds (at normal speed); returns the
    // scenes loaded meanwhile and checks the loading message shows until one is.
    std::vector<std::string> run(float seconds) {
        std::vector<std::string> loaded;
        // Sixty frames make a second, and the half rounds to the nearest frame: 0.25 s is 15
        // frames, 0.1 s is 6.
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) {
            const std::string before = scene();
            // The message is expected from the first pass on, so a change must already have been
            // asked for when run() is called in the start scene. After the change these checks are
            // skipped, as the new scene has no such panel.
            if (before == "start") {
                EXPECT_TRUE(tw->active("Custompanel"));
                EXPECT_EQ(text("Custompaneltext"), "불러오는 중...");
            }
            tw->frames();
            // A change is seen by the name alone: loading a scene again under the same name would
            // not be recorded.
            if (scene() != before) loaded.push_back(scene());
        }
        return loaded;
    }
};

TEST_F(ScenemoveTest, AStoppedGameStillChangesSceneAfterTheDelay) {
    tw->world->setTimeScale(0);
    call("Scenemove", "Ascenemove", "A");
    // The call itself sets the scale back to 1, before a frame has run.
    EXPECT_EQ(tw->world->timeScale(), 1);
    // Together the two runs fix the delay: nothing loads in the first 15 frames, and A loads
    // within the next 6.
    EXPECT_TRUE(run(0.25f).empty());
    EXPECT_EQ(run(0.1f), std::vector<std::string>{"A"});
    EXPECT_TRUE(tw->active("A"));
}

TEST_F(ScenemoveTest, ASecondCallReplacesThePendingChange) {
    call("Scenemove", "Ascenemove", "A");
    EXPECT_TRUE(run(0.1f).empty());
    call("Scenemove", "Ascenemove", "B");
    // By now 21 frames have passed since the first call, by which time a lone call has loaded its
    // scene. That nothing has loaded shows the second call started the delay afresh.
    EXPECT_TRUE(run(0.25f).empty()) << "0.35 s after the first call, 0.25 s after the second";
    // The exact list also shows that A was not loaded on the way to B.
    EXPECT_EQ(run(0.3f), std::vector<std::string>{"B"});
}

TEST_F(ScenemoveTest, ErrormoveLoadsAtOnceWithoutMessageOrTimeChange) {
    tw->world->setTimeScale(0.5f);
    call("Scenemove", "Errormove", "B");
    // Checked before a frame runs, while the start scene and its panel are still there to look at.
    EXPECT_FALSE(tw->active("Custompanel"));
    EXPECT_EQ(text("Custompaneltext"), "scene text");
    tw->frames();
    EXPECT_EQ(scene(), "B");
    EXPECT_EQ(tw->world->timeScale(), 0.5f);
}

TEST_F(ScenemoveTest, ErrormoveOverridesAPendingDelayedChange) {
    call("Scenemove", "Ascenemove", "A");
    call("Scenemove", "Errormove", "B");
    tw->frames();
    EXPECT_EQ(scene(), "B");
    // Longer than the delay of a change, so A would have loaded by now if it were still pending.
    tw->wait(0.5f);
    EXPECT_EQ(scene(), "B") << "the pending change ended with its scene";
}

TEST_F(ScenemoveTest, ResetErasesEverythingAndStartsTheGameAnew) {
    auto store = makeMemoryStore();
    // These settings get values other than the defaults expected after the reset, so one that was
    // not erased shows up below.
    store->setInt("Move", 0);
    store->setInt("Sticker", 7);
    store->setString("Trans", "en");
    store->setInt("Soundback", 0);
    store->setInt("Soundeffect", 0);
    store->setString("Gold", "12345");
    store->setString("Timedate", "2024-01-01");
    store->setInt("Character1", 3);
    // Every lockable category: its first free item locked, its first locked one open.
    for (const CategoryInfo& c : categories())
        if (c.lockable()) {
            // A category with no free items skips this write, and one with no locked items skips
            // the next, so no flag past its last item is written.
            if (c.freeItems > 0) writeFlagIn(*store, c.store, c.flagOf(1), 0);
            if (c.freeItems < c.items) writeFlagIn(*store, c.store, c.flagOf(c.freeItems + 1), 1);
        }
    // Moves the store into the new world. From here on it is reached through prefs(), as the local
    // pointer is null.
    begin(std::move(store));

    call("Test", "Delall");
    EXPECT_TRUE(prefs().snapshot().empty());
    // With the store empty, these reads give the defaults and not values that the reset wrote.
    DataController& settings = DataController::Instance();
    EXPECT_EQ(settings.Move(), 1);
    EXPECT_EQ(settings.Sticker(), 1);
    EXPECT_EQ(settings.Trans(), "kr");
    EXPECT_EQ(settings.Soundback(), 1);
    EXPECT_EQ(settings.Soundeffect(), 1);
    EXPECT_EQ(settings.Gold(), 0);
    EXPECT_EQ(settings.Timedate(), "no");
    for (const CategoryInfo& c : categories())
        for (int item = 1; c.lockable() && item <= c.items; ++item)
            EXPECT_EQ(readFlag(c.store, c.flagOf(item)), item <= c.freeItems ? 1 : 0)
                << c.name << " " << item;

    // The reset goes through the same delayed change as a scene button: run() checks the loading
    // message, and "fight" loads after 15 frames but within 21.
    EXPECT_TRUE(run(0.25f).empty());
    EXPECT_EQ(run(0.1f), std::vector<std::string>{"fight"});
}

TEST(ResetScene, WithoutScenemoveTheStoreIsStillErased) {
    TestWorld tw;
    tw.store->setInt("Soundback", 0);
    ASSERT_EQ(
        tw.load(R"({"objects": [{"name": "GameManager", "components": [{"type": "Test"}]}]})"), "");
    tw.frames();
    Component* reset = tw.world->findComponent("Test");
    // The empty result says that the operation reported no error though the scene has no
    // Scenemove.
    EXPECT_EQ(tw.world->call(*reset, "Delall", nullptr, nullptr), "");
    EXPECT_FALSE(tw.store->hasKey("Soundback"));
    // Long enough for a delayed change to have happened. The world keeps the scene it was loaded
    // with.
    tw.wait(0.5f);
    EXPECT_EQ(tw.world->sceneName(), "test");
}

TEST(VersionLabel, ReadsVerDirectlyFollowedByTheCount) {
    // An empty count leaves the prefix alone. The label starts as "scene text", so one that was
    // not written fails too.
    const std::pair<const char*, const char*> cases[] = {
        {"1.0.3", "Ver.1.0.3"}, {"1.2", "Ver.1.2"}, {"", "Ver."}};
    for (const auto& [count, label] : cases) {
        TestWorld tw;
        ASSERT_EQ(tw.load(std::string(R"({"objects": [
            {"name": "GameManager", "components": [
              {"type": "Version", "versiontext": "Versionlabel", "count": ")") +
                          count + R"("}]},
            {"name": "Versionlabel", "rect": [0, 0, 300, 40],
             "components": [{"type": "Text", "text": "scene text"}]}]})"),
                  "");
        tw.frames();
        EXPECT_EQ(tw.component<Text>("Versionlabel")->text, label);
    }
}

// Notes the requests as words in the order they come, so one comparison checks what was asked, in
// which order and how often. The two functions this test has no use for answer with empty strings.
struct RecordingDisplay : Display {
    void keepAwake(bool awake) override { calls.push_back(awake ? "awake" : "may sleep"); }
    void requestResolution(int width, int height, bool fullScreen) override {
        calls.push_back(std::to_string(width) + "x" + std::to_string(height) +
                        (fullScreen ? " full screen" : " windowed"));
    }
    std::string capture(const std::string&, const std::vector<ObjectRef>&, const PngAddition&,
                        std::string&) override {
        return "";
    }
    std::string picturesFolder() const override { return ""; }
    std::vector<std::string> calls;
};

TEST(DeviceSetup, KeepsTheScreenOnAndAsksForThePortraitScreenOnce) {
    // Declared before the world, which holds a pointer to it, so that it is destroyed after it.
    RecordingDisplay display;
    TestWorld tw(makeMemoryStore(), {.display = &display, .advertising = false});
    ASSERT_EQ(
        tw.load(R"({"objects": [{"name": "GameManager", "components": [{"type": "Donoff"}]}]})"),
        "");
    // Three frames, so that a request repeated on each frame would appear as extra entries.
    tw.frames(3);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"awake", "720x1280 full screen"}));
}

} // namespace
} // namespace dressup::testing
