#pragma once
// Ads: the game's one contact with the advertising service.
//
// Rules:
// - When created, Ads initialises the service with _gameId and _testMode (the
//   scene's values, overridden by DRESSUP_AD_GAME_ID and DRESSUP_AD_TEST_MODE
//   when those are set) and looks up Adsmanager. A completed initialisation
//   puts the banner at the top centre; a failed one only sets the failure text.
// - LoadRewardedAd(num) shows the waiting panel with "잠시만 기다려주세요",
//   replaces count with num and loads the rewarded placement;
//   LoadInerstitialAd loads the interstitial. Every placement shows as soon as
//   it has loaded; time stops (scale 0) when a show starts.
// - While the rewarded placement is offered its item is tried on (the look
//   keeper's preview): a completed show keeps it on, a skip, any failure or
//   closing the waiting panel takes it off again.
// - A completed show unlocks count through Adsmanager.Checkopen only when the
//   placement is the rewarded one and it was watched to the end; then, for every
//   completion, time runs again, the waiting text empties and the panel hides.
// - The texts are in the chosen language (the Korean ones above, or English).
// - Closing the waiting panel before the video starts cancels the request: a
//   rewarded placement that loads afterwards is not shown.
// - A skipped rewarded video says on the message panel that the item unlocks
//   only when the video is watched to the end.
// - Every interstitial that ends, completed or closed, brings the screen's
//   Freegift (the Free button's gift), if it has one.
// - Every failure reported by the service shows "잠시후 다시 이용해주세요!" and
//   is not retried. A failed show also lets time run again, since it may fail
//   after it started; no other failure touches the panel or the time scale.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace dressup {

class Adsmanager;

class Ads : public Component, public AdListener {
  public:
    static constexpr std::string_view kBanner = "Banner_Android";
    static constexpr std::string_view kInterstitial = "Interstitial_Android";
    static constexpr std::string_view kRewarded = "Rewarded_Android";

    std::string _gameId = "5193428";
    bool _testMode = false;
    ObjectRef loadingpanel;
    Ref<Text> loadingtext;
    Ref<dressup::Adsmanager> Adsmanager;
    std::int32_t count = 0;

    void LoadRewardedAd(std::int32_t num);
    void LoadInerstitialAd();
    void loadingpanelclose();
    void LoadBannerAd();

    void onCreate() override;

    void onInitializationComplete() override;
    void onInitializationFailed(AdError error, const std::string& message) override;
    void onAdLoaded(const std::string& placement) override;
    void onAdFailedToLoad(const std::string& placement, AdError error,
                          const std::string& message) override;
    void onShowFailure(const std::string& placement, AdError error,
                       const std::string& message) override;
    void onShowStart(const std::string& placement) override;
    void onShowClick(const std::string& placement) override;
    void onShowComplete(const std::string& placement, AdCompletion state) override;

  private:
    void OnBannerLoaded();
    void OnBannerError(const std::string& message);
    void applyEnvironment();
    void endPreview(bool keep);
    void setLoadingText(std::string_view text);
    void load(std::string_view placement);
    dressup::Adsmanager* manager();

    // The waiting panel was closed before the requested video started.
    bool cancelled_ = false;
};

void registerAds(TypeRegistry& r);

} // namespace dressup
