// The simulated advertising service: when its reports arrive, what the player
// sees and controls, and how it lives through scene changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/log_capture.h"
#include "../support/test_world.h"
#include "platform/ads/simulated_ads.h"

namespace dressup::testing {
namespace {

// Turns each callback into one short line, so a test can compare a whole sequence at once, order
// included. Error codes and messages are left out: a failed load of Rewarded_Android reads "load
// failed Rewarded_Android" whatever the cause.
class Recorder : public Component, public AdListener {
  public:
    std::vector<std::string> heard;
    void onInitializationComplete() override { heard.push_back("initialised"); }
    void onInitializationFailed(AdError, const std::string&) override {
        heard.push_back("init failed");
    }
    void onAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void onAdFailedToLoad(const std::string& p, AdError, const std::string&) override {
        heard.push_back("load failed " + p);
    }
    void onShowFailure(const std::string& p, AdError, const std::string&) override {
        heard.push_back("show failed " + p);
    }
    void onShowStart(const std::string& p) override { heard.push_back("started " + p); }
    void onShowClick(const std::string& p) override { heard.push_back("clicked " + p); }
    void onShowComplete(const std::string& p, AdCompletion state) override {
        heard.push_back(std::string(state == AdCompletion::Completed ? "completed "
                                    : state == AdCompletion::Skipped ? "skipped "
                                                                     : "unknown ") +
                        p);
    }
};

using Heard = std::vector<std::string>;

// The order of the members matters: tw is handed the address of ads, so ads is declared first, is
// built first and is destroyed last.
struct Service : ::testing::Test {
    explicit Service(AdRunMode mode = {}) : ads(mode), tw(makeMemoryStore(), {.ads = &ads}) {
        ads.attach(*tw.world);
        listener = &tw.world->addComponent<Recorder>(tw.world->createObject("listener"));
    }
    // Taken afresh at each call, so it follows listener when a test points that at another
    // Recorder.
    Ref<Component> me() const { return listener->self<Component>(); }
    // Waits out the start-up and then forgets what was heard, so a test's expected list begins
    // with its own reports. Whatever was heard before the call is wiped as well.
    void initialise() {
        ads.initialize("1234567", false, me());
        tw.wait(1);
        listener->heard.clear();
    }
    std::string countdown() const {
        const ObjectRef overlay = tw.find("AdOverlay");
        for (ObjectRef child : tw.world->get(overlay)->children())
            if (const Text* t = tw.world->componentOn<Text>(child); t && t->fontSize == 120)
                return t->text;
        return "<none>";
    }

    SimulatedAdService ads;
    TestWorld tw;
    Recorder* listener = nullptr;
};

TEST(AdNames, ParseTheOutcomesAndRunModes) {
    const std::pair<const char*, AdOutcome> outcomes[] = {{"complete", AdOutcome::Complete},
                                                          {"skip", AdOutcome::Skip},
                                                          {"unknown", AdOutcome::Unknown},
                                                          {"fail-load", AdOutcome::FailLoad},
                                                          {"fail-show", AdOutcome::FailShow}};
    for (const auto& [name, expected] : outcomes) {
        AdOutcome o;
        ASSERT_TRUE(parseAdOutcome(name, o)) << name;
        EXPECT_EQ(o, expected);
        AdRunMode m;
        ASSERT_TRUE(parseAdRunMode(name, m));
        // The name of an outcome is a run mode too, one that sets `every` and leaves the
        // initialisation to succeed.
        EXPECT_EQ(m.every, expected);
        EXPECT_FALSE(m.failInit);
    }
    AdRunMode m;
    ASSERT_TRUE(parseAdRunMode("fail-init", m));
    EXPECT_TRUE(m.failInit);
    ASSERT_TRUE(parseAdRunMode("normal", m));
    // m still carries failInit from the parse before, so this also checks that "normal" clears it.
    EXPECT_FALSE(m.failInit || m.every);
    // Near misses: a capital, an underscore for the hyphen, a trailing space. "fail-init" is a run
    // mode but no outcome, so this parser must refuse it.
    for (const char* bad : {"", "Complete", "fail_load", "normal ", "fail-init"}) {
        AdOutcome o;
        EXPECT_FALSE(parseAdOutcome(bad, o)) << bad;
    }
    for (const char* bad : {"", "sometimes", "fail"})
        EXPECT_FALSE(parseAdRunMode(bad, m)) << bad;
}

TEST_F(Service, ReportsArriveInALaterFrameNeverInsideTheCall) {
    ads.initialize("1234567", false, me());
    ads.load("Rewarded_Android", me()); // waits for the initialisation
    EXPECT_TRUE(listener->heard.empty());
    tw.frames();
    EXPECT_TRUE(listener->heard.empty());
    tw.wait(1);
    EXPECT_EQ(listener->heard, (Heard{"initialised", "loaded Rewarded_Android"}));
    ads.show("Rewarded_Android", me());
    // Still the two earlier reports: the start is not announced from inside show().
    EXPECT_EQ(listener->heard.size(), 2u);
    tw.frames();
    EXPECT_EQ(listener->heard.back(), "started Rewarded_Android");
}

TEST_F(Service, LoadsAndShowsThatCannotWorkFail) {
    ads.load("Rewarded_Android", me()); // never initialised
    tw.wait(1);
    // Also wipes anything the early load reported; the failing show below is what tells that the
    // placement did not become loaded.
    initialise();
    ads.show("Rewarded_Android", me()); // not loaded
    tw.frames();
    ads.load("Interstitial_Android", me());
    tw.wait(1);
    ads.show("Interstitial_Android", me());
    // Asked again before a frame has run, so the first call must use up the load at once, not when
    // the advertisement starts.
    ads.show("Interstitial_Android", me()); // loaded once, shown once
    tw.frames(2);
    EXPECT_EQ(listener->heard,
              (Heard{"show failed Rewarded_Android", "loaded Interstitial_Android",
                     "started Interstitial_Android", "show failed Interstitial_Android"}));
}

TEST_F(Service, TheOverlayCountsRealTimeWhileGameTimeStands) {
    initialise();
    ads.load("Rewarded_Android", me());
    tw.wait(1);
    ads.show("Rewarded_Android", me());
    tw.world->setTimeScale(0); // as the game does when the show starts
    // Read once the scale is zero and compared exactly at the end: game time must not move at all
    // while the countdown runs out.
    const double gameTime = tw.world->time().gameTime;
    tw.frames();
    ASSERT_TRUE(tw.active("AdOverlay"));
    EXPECT_EQ(countdown(), "5");
    EXPECT_FALSE(tw.active("AdClose"));
    tw.tap(360, 500); // the advertisement itself
    tw.wait(SimulatedAdService::kCountdownSeconds);
    EXPECT_EQ(countdown(), "");
    EXPECT_TRUE(tw.active("AdClose"));
    EXPECT_FALSE(tw.active("AdSkip"));
    EXPECT_TRUE(ads.showing()); // it waits for the player
    tw.tap(620, 80);
    tw.frames();
    EXPECT_FALSE(tw.active("AdOverlay"));
    EXPECT_EQ(listener->heard, (Heard{"loaded Rewarded_Android", "started Rewarded_Android",
                                      "clicked Rewarded_Android", "completed Rewarded_Android"}));
    EXPECT_EQ(tw.world->time().gameTime, gameTime);
}

TEST_F(Service, AReportForAListenerThatHasGoneIsDropped) {
    LogCapture log;
    ads.initialize("1234567", false, me());
    // The report is still pending here. From now on the listener pointer must not be used, so the
    // test looks only at the log.
    tw.world->destroy(listener->objectRef());
    tw.wait(1);
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const std::string& l) { return l.find("dropped") != std::string::npos; }),
        1);
}

TEST_F(Service, TheBannerAndAPlayingAdvertisementOutliveASceneChange) {
    const std::string scene = R"({"objects": [{"name": "Thing"}]})";
    ASSERT_EQ(tw.load(scene), "");
    // The load replaces the scene the fixture's recorder lived in, so a new one is made before
    // me() is used again.
    listener = &tw.world->addComponent<Recorder>(tw.world->createObject("listener"));
    initialise();
    bool loaded = false;
    ads.loadBanner(
        "Banner_Android", [&] { loaded = true; }, [](const std::string&) {}, me());
    ads.load("Interstitial_Android", me());
    tw.wait(1);
    ASSERT_TRUE(loaded);
    ads.showBanner("Banner_Android");
    ads.show("Interstitial_Android", me());
    tw.frames();
    ASSERT_EQ(tw.load(scene), "");
    // Straight after the load the banner is off; it takes the frames below to bring it back in the
    // new scene.
    EXPECT_FALSE(tw.active("AdBanner"));
    tw.frames();
    EXPECT_TRUE(tw.active("AdBanner"));
    EXPECT_TRUE(tw.active("AdOverlay"));
    tw.tap(590, 1160); // Skip
    tw.frames();
    EXPECT_FALSE(tw.active("AdOverlay"));
    EXPECT_FALSE(ads.showing());
}

struct FailingInit : Service {
    // Only the initialisation is made to fail; no outcome is forced on the loads, so a failed load
    // here follows from the failed start.
    FailingInit() : Service({.failInit = true, .every = {}}) {}
};

TEST_F(FailingInit, TheInitialisationFailsAndLoadsFollow) {
    ads.initialize("1234567", false, me());
    // Asked for while the initialisation is pending, so its failure must be reported after "init
    // failed".
    ads.load("Rewarded_Android", me());
    tw.wait(1);
    EXPECT_EQ(listener->heard, (Heard{"init failed", "load failed Rewarded_Android"}));
}

} // namespace
} // namespace dressup::testing
