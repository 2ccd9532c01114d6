#pragma once
// A small dress-up screen for the unlock tests, played with the simulated
// advertising service.
//
// The scene: every lockable category's overlays "<Stem>lock<n>" (n = 1 ...
// items), each a button calling Ads.LoadRewardedAd with its item code, listed
// in Allcosclick on "Outfit"; Lockopen on "Locks"; Adsmanager on "Manager" with
// the message panel "Custompanel" (hidden, carrying a PanelProbe) and its text
// "Custompaneltext"; Ads on "AdsHost" with the waiting panel "loadingpanel"
// (hidden), its text "loadingtext" and its close button "loadingclose".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../support/test_world.h"
#include "platform/ads/simulated_ads.h"
#include "state/catalogue.h"

namespace dressup::testing {

nlohmann::json unlockScene();
// The object of that name anywhere in the scene's objects.
nlohmann::json& sceneObject(nlohmann::json& scene, const std::string& name);

// Runs a test's callback each time the message panel is switched on.
class PanelProbe : public Component {
  public:
    static inline std::function<void()> onShown;
    void onEnable() override {
        if (onShown) onShown();
    }
};

// What the player sees of the rewarded flow.
struct FlowState {
    float timeScale;
    bool waitingPanel;
    std::string waitingText;
    friend bool operator==(const FlowState&, const FlowState&) = default;
};
std::ostream& operator<<(std::ostream& out, const FlowState& s);

struct UnlockWorld {
    // The game's simulated advertising service in the mode `dressup --ads` takes.
    explicit UnlockWorld(const std::string& adMode = "normal",
                         std::unique_ptr<PreferenceStore> prefs = makeMemoryStore());
    ~UnlockWorld();
    // Loads the scene and lets the advertising service finish starting up.
    std::string start(const nlohmann::json& scene = unlockScene());

    FlowState state() const;
    // Runs frames until `done` holds or `seconds` have passed, noting every
    // change of the flow's state; false if `done` never held.
    bool runUntil(const std::function<bool()>& done, float seconds);
    void run(float seconds);
    // The items of the category whose overlays are hidden.
    std::vector<int> hiddenOverlays(CostumeCategory c) const;
    // Every hidden overlay of the screen as "<Stem><n>".
    std::vector<std::string> allHiddenOverlays() const;
    void clickOverlay(CostumeCategory c, int item);

    TestWorld tw;
    SimulatedAdService& ads;
    std::vector<FlowState> timeline;
};

} // namespace dressup::testing
