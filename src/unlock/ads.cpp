/*
 * Runs an advertisement from request to reward. A load request goes to the service with this
 * component as listener; the service answers through the on... methods, which show what has
 * loaded, stop and restart time, and hand the result to Adsmanager or Freegift. The callbacks
 * carry only the placement's name, so count and cancelled_ keep what the rewarded request was for
 * and whether it still stands. Each rewarded request opens a preview in the look keeper, and the
 * paths that end the request close it through endPreview.
 */
#include "unlock/ads.h"

#include "looks/look_keeper.h"

#include <cstdlib>

#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/language.h"
#include "unlock/adsmanager.h"
#include "unlock/freegift.h"

namespace dressup {

namespace {

// Returns whether the text was understood; out keeps its value when it was not. The match is
// exact, so "TRUE" is not understood.
bool parseSwitch(std::string_view text, bool& out) {
    for (std::string_view on : {"1", "true", "yes", "on"})
        if (text == on) return out = true, true;
    for (std::string_view off : {"0", "false", "no", "off"})
        if (text == off) return out = false, true;
    return false;
}

} // namespace

void Ads::onCreate() {
    // Has to come first: initialize is given the id and the test mode.
    applyEnvironment();
    if (AdService* service = world().ads())
        service->initialize(_gameId, _testMode, self<Component>());
    else
        onInitializationFailed(AdError::NotReady, "no advertising service");
    if (auto* found = world().findComponent<dressup::Adsmanager>())
        Adsmanager = found->self<dressup::Adsmanager>();
}

// A variable that is set but empty counts as not set, so the scene's value stays.
void Ads::applyEnvironment() {
    if (const char* id = std::getenv("DRESSUP_AD_GAME_ID"); id && *id) _gameId = id;
    if (const char* test = std::getenv("DRESSUP_AD_TEST_MODE"); test && *test) {
        if (!parseSwitch(test, _testMode))
            logLine("ads", std::string("DRESSUP_AD_TEST_MODE=") + test +
                               " is not 1/0, true/false, yes/no or on/off: ignored");
    }
}

void Ads::setLoadingText(std::string_view text) {
    if (Text* t = world().get(loadingtext))
        t->text = std::string(text);
    else
        logLine("ads", "no loadingtext for \"" + std::string(text) + "\"");
}

void Ads::load(std::string_view placement) {
    if (AdService* service = world().ads())
        return service->load(std::string(placement), self<Component>());
    // Without a service the failure goes through the listener's own method, so the preview and the
    // waiting text are handled as for a failed load.
    onAdFailedToLoad(std::string(placement), AdError::NotReady, "no advertising service");
}

void Ads::LoadRewardedAd(std::int32_t num) {
    setLoadingText(say(world(), "unlock.wait"));
    world().setActive(loadingpanel, true);
    // A new request lifts the cancellation of an earlier one.
    cancelled_ = false;
    count = num;
    // The preview begins before the load, because load can fail at once and its failure ends the
    // preview.
    if (LookKeeper* looks = world().looks()) looks->beginPreview(world(), num, loadingpanel);
    load(kRewarded);
}

void Ads::LoadInerstitialAd() {
    load(kInterstitial);
}

void Ads::loadingpanelclose() {
    endPreview(false);
    world().setActive(loadingpanel, false);
    // Read in onAdLoaded, since a load already under way still reports back.
    cancelled_ = true;
}

void Ads::endPreview(bool keep) {
    if (LookKeeper* looks = world().looks()) looks->endPreview(world(), keep);
}

void Ads::LoadBannerAd() {
    AdService* service = world().ads();
    if (!service) return;
    service->setBannerPosition(BannerPosition::TopCenter);
    World& w = world();
    // The banner answers later, when this component may be gone. The callbacks therefore hold a
    // handle and look it up again instead of keeping this.
    const Ref<Ads> me = self<Ads>();
    service->loadBanner(
        std::string(kBanner),
        [&w, me] {
            if (Ads* ads = w.get(me)) ads->OnBannerLoaded();
        },
        [&w, me](const std::string& message) {
            if (Ads* ads = w.get(me)) ads->OnBannerError(message);
        },
        self<Component>());
}

void Ads::OnBannerLoaded() {
    if (AdService* service = world().ads()) service->showBanner(std::string(kBanner));
}

void Ads::OnBannerError(const std::string& message) {
    logLine("ads", "banner not loaded: " + message);
}

void Ads::onInitializationComplete() {
    LoadBannerAd();
}

void Ads::onInitializationFailed(AdError, const std::string& message) {
    logLine("ads", "initialisation failed: " + message);
    setLoadingText(say(world(), "unlock.try-later"));
}

void Ads::onAdLoaded(const std::string& placement) {
    // Only the rewarded placement has a waiting panel to close, so an interstitial is shown
    // whatever cancelled_ says.
    if (placement == kRewarded && cancelled_) {
        logLine("ads", "the player closed the waiting panel: the video is not shown");
        return;
    }
    if (AdService* service = world().ads()) service->show(placement, self<Component>());
}

void Ads::onAdFailedToLoad(const std::string& placement, AdError, const std::string& message) {
    logLine("ads", placement + " not loaded: " + message);
    // An interstitial has no preview, so its failure must leave the look keeper alone.
    if (placement == kRewarded) endPreview(false);
    setLoadingText(say(world(), "unlock.try-later"));
}

void Ads::onShowFailure(const std::string& placement, AdError, const std::string& message) {
    logLine("ads", placement + " not shown: " + message);
    if (placement == kRewarded) endPreview(false);
    setLoadingText(say(world(), "unlock.try-later"));
    world().setTimeScale(1);
}

void Ads::onShowStart(const std::string&) {
    world().setTimeScale(0);
}

void Ads::onShowClick(const std::string&) {
    logLine("ads", "advertisement clicked");
}

// The stored handle can be empty or its object gone, so a search of the world follows. The result
// may still be null, and callers check it.
dressup::Adsmanager* Ads::manager() {
    dressup::Adsmanager* found = world().get(Adsmanager);
    if (!found) found = world().findComponent<dressup::Adsmanager>();
    if (!found) logLine("ads", "no Adsmanager on the screen");
    return found;
}

void Ads::onShowComplete(const std::string& placement, AdCompletion state) {
    // Rewarded and Completed gives true: the item stays on and count is unlocked. Rewarded and
    // Skipped gives false: the item comes off and the message explains why.
    const bool watched = placement == kRewarded && state == AdCompletion::Completed;
    // The preview is settled before Checkopen, which puts the item on for good.
    if (placement == kRewarded) endPreview(watched);
    if (watched) {
        if (dressup::Adsmanager* m = manager()) m->Checkopen(count);
    } else if (placement == kRewarded && state == AdCompletion::Skipped) {
        if (dressup::Adsmanager* m = manager())
            m->Custompanelopen(say(world(), "unlock.watch-to-the-end"));
    }
    world().setTimeScale(1);
    setLoadingText("");
    world().setActive(loadingpanel, false);
    if (placement == kInterstitial)
        if (Freegift* gift = world().findComponent<Freegift>()) gift->Give();
}

// Scene data reaches these fields and operations by the quoted names, so a changed spelling here
// breaks the scenes that use it.
void registerAds(TypeRegistry& r) {
    r.add<Ads>("Ads")
        .field("_gameId", &Ads::_gameId)
        .field("_testMode", &Ads::_testMode)
        .field("loadingpanel", &Ads::loadingpanel)
        .field("loadingtext", &Ads::loadingtext)
        .op("LoadRewardedAd", &Ads::LoadRewardedAd)
        .op("LoadInerstitialAd", &Ads::LoadInerstitialAd)
        .op("loadingpanelclose", &Ads::loadingpanelclose)
        .op("LoadBannerAd", &Ads::LoadBannerAd);
}

} // namespace dressup
