// Loading a scene apart from waking it, as the game's start does on a thread;
// repeated objects that share their data; where a loading error says it is.
#include <gtest/gtest.h>

#include <thread>

#include "../support/log_capture.h"
#include "../support/test_world.h"
#include "platform/core/field_codecs.h"

namespace dressup {
namespace {

using testing::TestWorld;

// Loads scene texts into a TestWorld and reads the outcome from Probe components, which hold the
// values filled in and note each handler as it runs. Loading only builds the objects and returns
// an error text, empty on success. Waking the scene then runs the create and enable handlers, and
// the first frame runs start. The first test takes these steps one by one; the others load through
// TestWorld and look at values, error messages and what is left in the world.
class Probe : public Component {
  public:
    std::int32_t value = 0;
    std::string label;
    std::vector<ObjectRef> list;
    // Not registered as a field, so a scene cannot fill it in.
    std::vector<std::string> events;

    void onCreate() override { events.push_back("create"); }
    void onEnable() override { events.push_back("enable"); }
    void onStart() override { events.push_back("start"); }
};

struct SceneLoad : ::testing::Test {
    TestWorld tw;
    SceneLoad() {
        // The type has to be registered before a scene that names it is loaded.
        tw.registry.add<Probe>("Probe")
            .field("value", &Probe::value)
            .field("label", &Probe::label)
            .field("list", &Probe::list);
    }
    Probe* probe(const std::string& name) { return tw.component<Probe>(name); }
};

TEST_F(SceneLoad, ASceneLoadedOnAThreadWakesWhenTold) {
    const std::string scene = R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "value": 3}]},
        {"name": "Off", "active": false, "components": [{"type": "Probe"}]}
    ]})";
    // A text that is not empty, so a load that never ran cannot pass for a success.
    std::string error = "not run";
    // The join comes before error and the world are read, so the two threads never use them at
    // once.
    std::jthread([&] { error = loadSceneText(*tw.world, tw.options, scene, "first"); }).join();
    ASSERT_EQ(error, "");
    ASSERT_NE(probe("A"), nullptr);
    EXPECT_EQ(probe("A")->value, 3);
    EXPECT_TRUE(probe("A")->events.empty()) << "loading runs no handler";
    // The name given to the load is for its messages; the world takes its own at waking.
    EXPECT_EQ(tw.world->sceneName(), "");

    tw.world->wakeScene("first");
    EXPECT_EQ(tw.world->sceneName(), "first");
    EXPECT_EQ(probe("A")->events, (std::vector<std::string>{"create", "enable"}));
    // An object that is not active gets neither handler when the scene wakes.
    EXPECT_TRUE(probe("Off")->events.empty());
    tw.frames(1);
    EXPECT_EQ(probe("A")->events, (std::vector<std::string>{"create", "enable", "start"}));
}

TEST_F(SceneLoad, RepeatedObjectsEachGetTheirOwnValues) {
    // The first component has nothing to fill in, so every copy reads the same
    // data, list range and all; the second is filled in for each copy.
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Target"},
        {"repeat": {"from": 1, "to": 3}, "object": {"name": "R{i}", "components": [
            {"type": "Probe", "label": "same", "list": [{"range": [1, 2], "item": "Target"}]},
            {"type": "Probe", "value": "{i*10}", "list": [{"range": [1, "{i}"], "item": "Target"}]}]}}
    ]})"),
              "");
    for (int i = 1; i <= 3; ++i) {
        const Object* o = tw.object("R" + std::to_string(i));
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->components().size(), 2u);
        // Components keep the order of the scene text, and both are Probes, so the casts hold.
        const auto* same = static_cast<const Probe*>(o->components()[0]);
        const auto* own = static_cast<const Probe*>(o->components()[1]);
        EXPECT_EQ(same->label, "same");
        EXPECT_EQ(same->list.size(), 2u) << i;
        EXPECT_EQ(own->value, i * 10);
        // The range ends at the copy's own number: R2 has the value 20 and two entries, R3 has 30
        // and three.
        EXPECT_EQ(own->list.size(), std::size_t(i));
    }
}

TEST_F(SceneLoad, AnErrorNamesItsPlace) {
    struct Case {
        const char* scene;
        const char* message;
    };
    // An object with a name is told by its path, as in P/C. An entry with no name yet, or a
    // repeat, is told by its position from 0, so P[1] is the second child of P.
    const Case cases[] = {
        {R"({"templates": [{"name": "T"}, 7]})",
         "bad: objects[1]: an object must be a JSON object"},
        {R"({"objects": [{"name": "P", "children": [{"name": "C"}, 7]}]})",
         "bad: P[1]: an object must be a JSON object"},
        {R"({"objects": [{"name": "P", "children": [{"repeat": {"from": 1, "to": 2}, "object": {"name": "C{i}", "bogus": 1}}]}]})",
         "bad: P[0]: unknown key \"bogus\""},
        {R"({"objects": [{"name": "P", "children": [{"name": "C", "tag": 1}]}]})",
         "bad: P/C: \"tag\" must be a text"},
        {R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [{"type": "Probe", "value": "x"}]}]}]})",
         "bad: P/C: Probe.value: expected an integer"},
        {R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [{"type": "Probe", "enabled": 1}]}]}]})",
         "bad: P/C: Probe: \"enabled\" must be true or false"},
        {R"({"objects": [{"include": "no/such.json"}]})",
         "bad: objects[0]: cannot read included file \"no/such.json\" (missing)"},
    };
    testing::LogCapture quiet;
    for (const Case& c : cases) {
        EXPECT_EQ(tw.load(c.scene, "bad"), c.message);
        // Objects read before the mistake, such as P, must be gone as well.
        EXPECT_TRUE(tw.world->allObjects().empty()) << c.message;
    }
    // Nesting deeper than the loader follows is refused at the object it reaches.
    std::string deep = R"({"name": "L65"})";
    // Built from the inside out: L65 is wrapped in L64 and so on up to L0, which makes 66 levels,
    // and the loader stops at L64.
    for (int level = 64; level >= 0; --level)
        deep = R"({"name": "L)" + std::to_string(level) + R"(", "children": [)" + deep + "]}";
    const std::string error = tw.load(R"({"objects": [)" + deep + "]}", "bad");
    EXPECT_TRUE(error.starts_with("bad: L0/L1/L2/")) << error;
    EXPECT_TRUE(error.ends_with("/L63/L64: objects nested too deeply")) << error;
    // Text that is not JSON is told with the byte where reading stopped.
    const std::string syntax = tw.load(R"({"objects": [})", "bad");
    // Bytes count from 1, and the stray closing brace is the 14th. The words after it are not
    // compared.
    EXPECT_TRUE(syntax.starts_with("bad: not valid JSON at byte 14: ")) << syntax;
}

TEST_F(SceneLoad, AKeyWrittenTwiceKeepsItsLastValue) {
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "First", "name": "Last", "components": [{"type": "Probe", "value": 1, "value": 2}]}
    ]})"),
              "");
    // An empty reference means that no object has the name, so the first value made no object of
    // its own.
    EXPECT_EQ(tw.find("First"), ObjectRef{});
    ASSERT_NE(probe("Last"), nullptr);
    EXPECT_EQ(probe("Last")->value, 2);
}

} // namespace
} // namespace dressup
