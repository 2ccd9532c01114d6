// Ads: the rewarded flow through the simulated service, from the tap on a lock
// to the unlock (or the failure text), and the banner at start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/components.h"
#include "unlock/ads.h"
#include "unlock/adsmanager.h"
#include "unlock_fixture.h"

namespace dressup::testing {
namespace {

using C = CostumeCategory;

// Drives the ad flow in a running game world against a simulated ad service and checks what the
// player would see. Most tests start a world, choose the outcome of the next ad, trigger a request
// by a tap or a direct call, and run frames until the ad is over. The states recorded along the
// way are then compared with an expected sequence, and the preference store shows whether an item
// was unlocked. The outcome has to be set before the request, and environment settings before the
// world starts.
const FlowState kWaiting{1, true, "잠시만 기다려주세요"};
// Differs from the waiting state only in the time scale, 0 while a video covers the game; panel
// and text stay as they were.
const FlowState kPlaying{0, true, "잠시만 기다려주세요"};
const FlowState kIdle{1, false, ""};
const FlowState kFailed{1, true, "잠시후 다시 이용해주세요!"};

enum class Player { Watches, TapsSkip, TapsClose };

struct FlowCase {
    std::string name;
    // Empty leaves the ending to the player's taps instead of fixing it beforehand.
    std::optional<AdOutcome> forced;
    Player player;
    // The whole expected sequence of states, so an extra or missing step fails as well as a wrong
    // one.
    std::vector<FlowState> seen;
    bool unlocks;
};

// gtest finds this by argument-dependent lookup, so it has to stay in FlowCase's namespace; a
// failing case is then reported by name instead of as raw bytes.
void PrintTo(const FlowCase& c, std::ostream* out) {
    *out << c.name;
}

class RewardedFlow : public ::testing::TestWithParam<FlowCase> {};

// Cheerleader item 8 (code 1569) is locked on a fresh store.
TEST_P(RewardedFlow, ShowsTheWaitingPanelStopsTimeAndUnlocksOnlyAWatchedVideo) {
    const FlowCase& c = GetParam();
    UnlockWorld w;
    ASSERT_EQ(w.start(), "");
    if (c.forced) w.ads.setNextOutcome(*c.forced);
    w.clickOverlay(C::Cheerleader, 8);
    // The tap alone must leave the full item code in count: 1569 is 1000 plus body flag 569.
    EXPECT_EQ(w.tw.component<Ads>("AdsHost")->count, 1569);
    if (c.player == Player::TapsSkip) {
        // Time scale 0 is the sign that the video has started; a tap before that would not reach
        // the skip button.
        ASSERT_TRUE(w.runUntil([&] { return w.tw.world->timeScale() == 0; }, 2));
        w.tw.tap(590, 1160);
    } else if (c.player == Player::TapsClose) {
        ASSERT_TRUE(w.runUntil([&] { return w.tw.active("AdClose"); }, 8));
        // The end of the video does not restart time by itself: the state is still the playing one
        // until the close button is tapped.
        EXPECT_EQ(w.state(), kPlaying);
        w.tw.tap(620, 80);
    }
    w.run(8);
    EXPECT_EQ(w.timeline, c.seen);
    EXPECT_FALSE(w.ads.showing());
    EXPECT_FALSE(w.tw.active("AdOverlay"));
    EXPECT_EQ(!w.tw.active("Cheerleaderlock8"), c.unlocks);
    // Checked apart from the overlay above, so that a lock hidden without a stored flag, or a flag
    // without a refreshed lock, fails.
    EXPECT_EQ(w.tw.store->hasKey("Body569"), c.unlocks);
    // A watched video confirms the unlock; a skipped one says why nothing was.
    const bool skipped = c.forced == AdOutcome::Skip || c.player == Player::TapsSkip;
    // An empty string means the message panel must stay closed. That covers both failures and also
    // the unknown outcome, which returns to idle like a skip but explains nothing.
    const std::string message = c.unlocks ? "잠금해제 되었습니다!"
                                : skipped ? "영상을 끝까지 봐야 열려요"
                                          : "";
    EXPECT_EQ(w.tw.active("Custompanel") ? w.tw.component<Text>("Custompaneltext")->text.str() : "",
              message);
}

// The names double as test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedFlow,
    ::testing::Values(
        FlowCase{
            "complete", AdOutcome::Complete, Player::Watches, {kWaiting, kPlaying, kIdle}, true},
        FlowCase{"skip", AdOutcome::Skip, Player::Watches, {kWaiting, kPlaying, kIdle}, false},
        FlowCase{
            "unknown", AdOutcome::Unknown, Player::Watches, {kWaiting, kPlaying, kIdle}, false},
        FlowCase{"fail_load", AdOutcome::FailLoad, Player::Watches, {kWaiting, kFailed}, false},
        FlowCase{"fail_show_lets_time_run_again",
                 AdOutcome::FailShow,
                 Player::Watches,
                 {kWaiting, kPlaying, kFailed},
                 false},
        FlowCase{"player_closes_the_watched_video",
                 {},
                 Player::TapsClose,
                 {kWaiting, kPlaying, kIdle},
                 true},
        FlowCase{"player_skips", {}, Player::TapsSkip, {kWaiting, kPlaying, kIdle}, false}),
    [](const auto& p) { return p.param.name; });

// Closing hides the panel but keeps its text, so the middle state is hidden with the failure text
// still set. The last check runs no frame after the new request, which means the request itself
// must restore the waiting text and reopen the panel.
TEST(Rewarded, AFailureStaysOnThePanelUntilItIsClosed) {
    UnlockWorld w;
    ASSERT_EQ(w.start(), "");
    w.ads.setNextOutcome(AdOutcome::FailLoad);
    w.tw.component<Ads>("AdsHost")->LoadRewardedAd(1569);
    w.run(2);
    EXPECT_EQ(w.state(), kFailed);
    w.tw.tap(360, 740); // loadingclose
    EXPECT_EQ(w.state(), (FlowState{1, false, "잠시후 다시 이용해주세요!"}));
    // The next request tries again from the start.
    w.tw.component<Ads>("AdsHost")->LoadRewardedAd(1569);
    EXPECT_EQ(w.state(), kWaiting);
}

// The second request replaces the pending code before a video completes. With 5 then 41, the store
// must end with Head41 alone, and comparing the whole snapshot rules out Head5.
TEST(Rewarded, TwoRequestsBeforeTheVideoEndsUnlockOnlyTheLastCode) {
    UnlockWorld w;
    ASSERT_EQ(w.start(), "");
    w.ads.setNextOutcome(AdOutcome::Complete);
    Ads& ads = *w.tw.component<Ads>("AdsHost");
    ads.LoadRewardedAd(5);
    ads.LoadRewardedAd(41);
    w.run(8);
    EXPECT_EQ(w.tw.store->snapshot(), (std::map<std::string, PrefValue>{{"Head41", 1}}));
    EXPECT_EQ(w.state(), kIdle);
}

TEST(Interstitial, ItsCompletionUnlocksNothingButEmptiesTheWaitingPanel) {
    UnlockWorld w;
    ASSERT_EQ(w.start(), "");
    Ads& ads = *w.tw.component<Ads>("AdsHost");
    // A code a rewarded completion would turn into Body569. Planting it makes the empty store
    // below meaningful: the interstitial has something to unlock and must leave it alone.
    ads.count = 1569;
    w.tw.world->setActive(w.tw.find("loadingpanel"), true);
    w.tw.component<Text>("loadingtext")->text = "left over";
    w.ads.setNextOutcome(AdOutcome::Complete);
    ads.LoadInerstitialAd();
    // Requesting an interstitial touches neither panel nor text, unlike a rewarded request; the
    // leftover text goes only when the ad completes.
    EXPECT_EQ(w.state(), (FlowState{1, true, "left over"}));
    w.run(8);
    EXPECT_EQ(w.timeline,
              (std::vector<FlowState>{{1, true, "left over"}, {0, true, "left over"}, kIdle}));
    EXPECT_TRUE(w.tw.store->snapshot().empty());
    EXPECT_FALSE(w.tw.active("Custompanel"));
    EXPECT_EQ(ads.count, 1569);
}

TEST(Banner, ShowsAtTheTopCentreOnceInitialised) {
    UnlockWorld w;
    ASSERT_EQ(w.start(), "");
    ASSERT_TRUE(w.tw.active("AdBanner"));
    const Rect r = w.tw.world->screenRect(w.tw.find("AdBanner"));
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.h, SimulatedAdService::kBannerHeight);
    // Compares the middle of the banner with x 360, so its width may change without breaking the
    // test.
    EXPECT_EQ(r.x + r.w / 2, 360);
    EXPECT_EQ(w.ads.bannerRequests(), 1);
    EXPECT_EQ(w.state(), (FlowState{1, false, ""}));
}

TEST(Banner, AFailedInitialisationRequestsNoBannerAndOnlySetsTheText) {
    UnlockWorld w("fail-init");
    ASSERT_EQ(w.start(), "");
    w.run(2);
    EXPECT_EQ(w.ads.bannerRequests(), 0);
    EXPECT_FALSE(w.ads.bannerShown());
    // The banner object must not exist at all, which is stronger than being inactive.
    EXPECT_TRUE(w.tw.find("AdBanner").empty());
    EXPECT_EQ(w.state(), (FlowState{1, false, "잠시후 다시 이용해주세요!"}));
    // A rewarded request still answers, with the failure.
    w.timeline.clear();
    w.tw.component<Ads>("AdsHost")->LoadRewardedAd(1569);
    w.run(2);
    EXPECT_EQ(w.timeline, (std::vector<FlowState>{kWaiting, kFailed}));
}

// Restores an environment variable when the test ends.
struct EnvVar {
    std::string name;
    EnvVar(std::string n, const char* value) : name(std::move(n)) {
        setenv(name.c_str(), value, 1);
    }
    ~EnvVar() { unsetenv(name.c_str()); }
};

TEST(Settings, TheEnvironmentOverridesTheScenesGameIdAndTestMode) {
    // Both variables are declared before the world because they must be set when it starts; being
    // destroyed in reverse order, they also outlast it.
    const EnvVar id("DRESSUP_AD_GAME_ID", "7654321");
    const EnvVar test("DRESSUP_AD_TEST_MODE", "1");
    UnlockWorld w;
    ASSERT_EQ(w.start(), "");
    const Ads& ads = *w.tw.component<Ads>("AdsHost");
    EXPECT_EQ(ads._gameId, "7654321");
    EXPECT_TRUE(ads._testMode);
    w.ads.setNextOutcome(AdOutcome::Complete);
    w.tw.component<Ads>("AdsHost")->LoadRewardedAd(1569);
    ASSERT_TRUE(w.runUntil([&] { return w.ads.showing(); }, 2));
    // Looked up beneath the overlay, so the text checked belongs to the ad being shown.
    const ObjectRef title = w.tw.world->findChild(w.tw.find("AdOverlay"), "AdText");
    EXPECT_EQ(w.tw.world->componentOn<Text>(title)->text, "테스트 광고");
}

// Ends like a failed initialisation of the service: no banner request, and the failure text set.
TEST(Settings, AGameIdThatIsNotANumberFailsTheInitialisation) {
    const EnvVar id("DRESSUP_AD_GAME_ID", "not-a-game");
    UnlockWorld w;
    ASSERT_EQ(w.start(), "");
    EXPECT_EQ(w.ads.bannerRequests(), 0);
    EXPECT_EQ(w.state().waitingText, "잠시후 다시 이용해주세요!");
}

TEST(Settings, TheScenesValuesStandWithoutTheEnvironment) {
    // Clears whatever the calling shell may have set, since those values would win over the
    // scene's.
    unsetenv("DRESSUP_AD_GAME_ID");
    unsetenv("DRESSUP_AD_TEST_MODE");
    nlohmann::json scene = unlockScene();
    auto& component = sceneObject(scene, "AdsHost")["components"][0];
    component["_gameId"] = "1234567";
    component["_testMode"] = true;
    UnlockWorld w;
    ASSERT_EQ(w.start(scene), "");
    const Ads& ads = *w.tw.component<Ads>("AdsHost");
    EXPECT_EQ(ads._gameId, "1234567");
    EXPECT_TRUE(ads._testMode);
    // Checks only the length of the built-in id, so the test does not depend on its digits.
    EXPECT_EQ(Ads{}._gameId.size(), 7u);
}

} // namespace
} // namespace dressup::testing
