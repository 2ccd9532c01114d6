// The scene graph, lifecycle, time, pointer, physics and scene data of the engine.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"

namespace dressup {
namespace {

using testing::TestWorld;

// A component that records what happens to it.
class Probe : public Component {
  public:
    std::int32_t value = 0;
    std::string label;
    ObjectRef target;
    Ref<Probe> buddy;
    std::vector<ObjectRef> list;

    // Not registered as a field, so a scene cannot set it. The hooks, Ping and Say append here in
    // call order, which lets tests compare whole sequences.
    std::vector<std::string> events;
    std::vector<std::int32_t> hits;

    void Hit(std::int32_t n) { hits.push_back(n); }
    void Ping() { events.push_back("Ping"); }
    void Say(const std::string& s) { events.push_back("Say " + s); }

    void onCreate() override { events.push_back("create"); }
    void onEnable() override { events.push_back("enable"); }
    void onStart() override { events.push_back("start"); }
    void onUpdate() override {
        // A run of updates is stored as one entry, so expected lists do not depend on how many
        // frames ran; an update after another event is recorded again.
        if (events.empty() || events.back() != "update") events.push_back("update");
    }
    void onDisable() override { events.push_back("disable"); }
    bool onPointerDown() override { return events.push_back("down"), true; }
    void onPointerHeld() override { events.push_back("held"); }
    void onPointerUp() override { events.push_back("up"); }
    void onContactBegin(const std::string& tag) override { events.push_back("begin " + tag); }
    void onContactEnd(const std::string& tag) override { events.push_back("end " + tag); }
};

struct Fixture : ::testing::Test {
    TestWorld tw;
    Fixture() {
        // A scene names its component types, so Probe must be registered before a test body calls
        // load. GoogleTest builds a new fixture for each test, so no world is shared.
        tw.registry.add<Probe>("Probe")
            .field("value", &Probe::value)
            .field("label", &Probe::label)
            .field("target", &Probe::target)
            .field("buddy", &Probe::buddy)
            .field("list", &Probe::list)
            .op("Hit", &Probe::Hit)
            .op("Ping", &Probe::Ping)
            .op("Say", &Probe::Say);
    }
    Probe* probe(const std::string& name) { return tw.component<Probe>(name); }
};

TEST_F(Fixture, ButtonPressCallsTheNamedOperationWithItsArgument) {
    // Under fills 720 by 1280 and passes 99, so a press that reached it would show up in hits. Go
    // comes later and lies on top, covering 100 to 180 by 200 to 240, with its centre at (140,
    // 220).
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Manager", "components": [{"type": "Probe"}]},
        {"name": "Under", "rect": [0, 0, 720, 1280], "components": [{"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Manager", "component": "Probe", "op": "Hit", "arg": 99}]}]},
        {"name": "Go", "rect": [100, 200, 80, 40], "components": [{"type": "Image"},
            {"type": "Button", "onClick": [
                {"target": "Manager", "component": "Probe", "op": "Hit", "arg": 7},
                {"target": "Manager", "component": "Probe", "op": "Say", "arg": "hello"}]}]}
    ]})"),
              "");
    tw.tap(140, 220);
    EXPECT_EQ(probe("Manager")->hits, std::vector<std::int32_t>{7}) << "only the topmost button";
    const auto& events = probe("Manager")->events;
    EXPECT_NE(std::find(events.begin(), events.end(), "Say hello"), events.end());
    // A press that ends outside the button does not click.
    tw.down(140, 220);
    // (600, 900) is outside Go but still inside Under, so the count staying at 1 also shows that a
    // button ignores a release whose press began on another one.
    tw.move(600, 900);
    tw.up();
    EXPECT_EQ(probe("Manager")->hits.size(), 1u);
}

TEST_F(Fixture, LifecycleRunsCreateEnableStartUpdateAndFollowsActivation) {
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "Parent", "active": false, "children": [{"name": "B", "components": [{"type": "Probe"}]}]}
    ]})"),
              "");
    // Loading already creates and enables active components; start waits for the first frame.
    EXPECT_EQ(probe("A")->events, (std::vector<std::string>{"create", "enable"}));
    EXPECT_TRUE(probe("B")->events.empty()) << "an inactive object's components wait";
    tw.frames(2);
    EXPECT_EQ(probe("A")->events,
              (std::vector<std::string>{"create", "enable", "start", "update"}));
    tw.world->setActive(tw.find("Parent"), true);
    EXPECT_EQ(probe("B")->events, (std::vector<std::string>{"create", "enable"}));
    // Switching off and on again before B has seen a frame adds disable and enable but no second
    // create. Start is still owed and comes once, in the next frame, just before the first update.
    tw.world->setActive(tw.find("Parent"), false);
    tw.world->setActive(tw.find("Parent"), true);
    tw.frames(1);
    EXPECT_EQ(probe("B")->events, (std::vector<std::string>{"create", "enable", "disable", "enable",
                                                            "start", "update"}));
}

TEST_F(Fixture, DelayedCallWaitsWhileTimeIsStoppedAndIsReplacedByItsName) {
    ASSERT_EQ(tw.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})"), "");
    Probe& p = *probe("A");
    tw.world->schedule(p, "Ping", 0.5f);
    // At scale 0 the two seconds of waiting use up none of the half second.
    tw.world->setTimeScale(0);
    tw.wait(2);
    EXPECT_TRUE(std::find(p.events.begin(), p.events.end(), "Ping") == p.events.end());
    tw.world->setTimeScale(1);
    tw.wait(0.3f);
    // The first call has about 0.2 s left here. Were it still queued, it would fire during the 0.4
    // s wait below, so a count of 0 shows that cancel removed it. The last 0.2 s then takes the
    // second call past its 0.5 s.
    tw.world->cancel(p, "Ping");
    tw.world->schedule(p, "Ping", 0.5f);
    tw.wait(0.4f);
    EXPECT_EQ(std::count(p.events.begin(), p.events.end(), "Ping"), 0) << "the first was replaced";
    tw.wait(0.2f);
    EXPECT_EQ(std::count(p.events.begin(), p.events.end(), "Ping"), 1);
}

TEST_F(Fixture, DestroyedObjectReadsAbsentAndItsPendingCallsNeverRun) {
    ASSERT_EQ(tw.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                                      {"name": "B", "components": [{"type": "Probe"}]}]})"),
              "");
    const ObjectRef a = tw.find("A");
    Probe* p = probe("A");
    // Taken while the component is alive. After the destroying frame the raw pointer p must not be
    // used, but a handle can still be looked up.
    const Ref<Probe> handle = p->self<Probe>();
    int pings = 0;
    tw.world->schedule(*p, "Ping", 0.1f);
    tw.world->destroy(a);
    EXPECT_TRUE(tw.world->exists(a)) << "destruction waits for the end of the frame";
    tw.frames(1);
    EXPECT_FALSE(tw.world->exists(a));
    EXPECT_EQ(tw.world->get(handle), nullptr);
    // A new object may take the slot; the old handle still reads absent.
    const ObjectRef c = tw.world->createObject("C");
    EXPECT_FALSE(tw.world->exists(a));
    EXPECT_TRUE(tw.world->exists(c));
    tw.wait(0.5f);
    // A's own events went with it, so B's are searched to see that the call did not land on
    // another Probe. The wait above is well past the 0.1 s delay.
    for (const auto& e : probe("B")->events)
        pings += e == "Ping";
    EXPECT_EQ(pings, 0);
    EXPECT_EQ(tw.world->pendingCalls(), 0u);
}

TEST_F(Fixture, TemplateCopyRemapsInnerReferencesAndKeepsOuterOnes) {
    ASSERT_EQ(tw.load(R"({
      "objects": [{"name": "Outside"}],
      "templates": [{"name": "T", "position": [1, 2, 0], "components": [
          {"type": "Probe", "value": 5, "target": "Inner", "buddy": "Inner", "list": ["Inner", "Outside"]}],
        "children": [{"name": "Inner", "components": [{"type": "Probe", "label": "in", "target": "T"}]}]}]
    })"),
              "");
    const ObjectRef original = tw.find("T");
    EXPECT_FALSE(tw.world->get(original)->activeInHierarchy()) << "templates never run";
    const ObjectRef copy = tw.world->instantiate(original);
    ASSERT_TRUE(tw.world->exists(copy));
    Probe* p = tw.world->componentOn<Probe>(copy);
    // The template's own Inner still exists, so the child is searched for under the copy. A
    // reference left pointing into the template would differ from inner and fail below.
    const ObjectRef inner = tw.world->findChild(copy, "Inner");
    EXPECT_EQ(p->value, 5);
    EXPECT_EQ(p->target, inner);
    EXPECT_EQ(tw.world->get(p->buddy), tw.world->componentOn<Probe>(inner));
    EXPECT_EQ(p->list, (std::vector<ObjectRef>{inner, tw.find("Outside")}));
    EXPECT_EQ(tw.world->componentOn<Probe>(inner)->target, copy);
    EXPECT_EQ(tw.world->componentOn<Probe>(inner)->label, "in");
    EXPECT_EQ(tw.world->worldPosition(copy), (Vec3{1, 2, 0}));
    EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable"}))
        << "the copy wakes inside instantiate, with its fields already set";
}

TEST_F(Fixture, ContactBeginsAgainAfterTheColliderIsReenabled) {
    // Both boxes are 1 wide and stand 0.2 apart, so they overlap by 0.8. S carries the Probe,
    // which is told the tag of the other object.
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Trash", "tag": "trash", "position": [0, 0], "components": [{"type": "BoxCollider", "size": [1, 1]}]},
        {"name": "S", "position": [0.2, 0], "components": [{"type": "BoxCollider", "size": [1, 1]}, {"type": "Probe"}]}
    ]})"),
              "");
    Probe& p = *probe("S");
    tw.frames(10);
    EXPECT_EQ(std::count(p.events.begin(), p.events.end(), "begin trash"), 1);
    auto* col = tw.component<BoxCollider>("S");
    // No frame runs between these two calls, yet the contact is forgotten: the next frames report
    // a second begin, and no end is sent for the first. Code that pairs begin with end must allow
    // for this.
    col->setEnabled(false);
    col->setEnabled(true);
    tw.frames(3);
    EXPECT_EQ(std::count(p.events.begin(), p.events.end(), "begin trash"), 2);
    EXPECT_EQ(std::count(p.events.begin(), p.events.end(), "end trash"), 0);
    tw.world->setWorldPosition(tw.find("S"), {3, 0, 0});
    tw.frames(3);
    EXPECT_EQ(std::count(p.events.begin(), p.events.end(), "end trash"), 1);
}

TEST_F(Fixture, PressOnAColliderIsHeldAndReleasedByTheSameObject) {
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "S", "position": [0, 0], "components": [{"type": "BoxCollider", "size": [1, 1]}, {"type": "Probe"}]}
    ]})"),
              "");
    tw.down(360, 640);
    // The pointer leaves the box before it is released; held and up still reach S, since the press
    // decides which object gets them.
    tw.move(700, 100);
    tw.up();
    const auto& e = probe("S")->events;
    EXPECT_EQ(std::count(e.begin(), e.end(), "down"), 1);
    EXPECT_EQ(std::count(e.begin(), e.end(), "held"), 1);
    EXPECT_EQ(std::count(e.begin(), e.end(), "up"), 1);
    tw.tap(10, 10);
    EXPECT_EQ(std::count(e.begin(), e.end(), "down"), 1) << "a press elsewhere misses it";
}

TEST_F(Fixture, SceneErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* scene;
        // Only a part of the message is matched; the first case alone checks the leading scene
        // name "bad".
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nowhere"}]}]})",
         "bad: A: Probe.target: no object named \"Nowhere\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "buddy": "B"}]}, {"name": "B"}]})",
         "object \"B\" has no Probe component"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "nope": 1}]}]})",
         "A: Probe: no field \"nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "value": "x"}]}]})",
         "Probe.value: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Unknown"}]}]})",
         "unknown component type \"Unknown\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Probe", "op": "Hit", "arg": 1}]}]}]})",
         "object \"A\" has no Probe component"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Button", "onClick": [{"target": "A", "component": "Probe", "op": "Hit"}]}]}]})",
         "Probe.Hit takes an integer arg"},
        {R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "C", "components": [{"type": "Probe", "target": "A"}]}]})",
         "2 objects are named \"A\""},
        {R"({"objects": [{"repeat": {"from": 1, "to": 2}, "object": {"name": "X{j}"}}]})",
         "unknown variable 'j'"},
    };
    // These loads are meant to fail, so the log is silenced. The loop uses EXPECT, which does not
    // return early, so the restore below is reached.
    const LogSink previous = setLogSink([](std::string_view, std::string_view) {});
    for (const Case& c : cases) {
        // All nine cases load into the same world, so each relies on the rejected one before it
        // having left no objects.
        const std::string error = tw.load(c.scene, "bad");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_TRUE(tw.world->roots().empty()) << "a rejected scene leaves nothing behind";
    }
    setLogSink(previous);
}

TEST_F(Fixture, CompactFormsExpandWithExpressions) {
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Grid", "rect": [0, 0, 720, 400], "children": [
          {"repeat": {"var": "i", "from": 1, "to": 12, "let": {"c": "(i-1)%4", "r": "(i-1)/4"}},
           "object": {"name": "Cell{i}", "rect": ["{c*100}", "{r*50+10}", 90, 40]}}]},
        {"name": "Holder", "components": [{"type": "Probe",
           "list": [{"range": [2, 4], "as": "n", "item": "Cell{n*3}"}], "value": "{2*21}"}]}
    ]})"),
              "");
    // For Cell7, c is (7-1)%4 = 2 and r is (7-1)/4 = 1 in whole numbers, so x is 2*100 = 200 and y
    // is 1*50+10 = 60.
    EXPECT_EQ(tw.world->screenRect(tw.find("Cell7")).x, 200);
    EXPECT_EQ(tw.world->screenRect(tw.find("Cell7")).y, 60);
    Probe* p = probe("Holder");
    // The range includes both ends: n runs 2, 3, 4 and n*3 names Cell6, Cell9 and Cell12.
    EXPECT_EQ(p->list,
              (std::vector<ObjectRef>{tw.find("Cell6"), tw.find("Cell9"), tw.find("Cell12")}));
    // A string that is one whole expression gives a number, so it fits an integer field; inside a
    // name the result is joined to the text.
    EXPECT_EQ(p->value, 42);
}

TEST_F(Fixture, FindsActiveObjectsAndComponentsOnly) {
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "Probe", "value": 1}]},
        {"name": "On", "components": [{"type": "Probe", "value": 2}]}
    ]})"),
              "");
    // findObject passes over inactive objects, unlike tw.find, which the lifecycle test uses to
    // reach its inactive Parent.
    EXPECT_TRUE(tw.world->findObject("Off").empty());
    // Off comes first in the scene, so the value 2 shows it was skipped.
    EXPECT_EQ(tw.world->findComponent<Probe>()->value, 2);
    tw.world->setActive(tw.find("On"), false);
    EXPECT_EQ(tw.world->findComponent<Probe>(), nullptr);
}

} // namespace
} // namespace dressup
