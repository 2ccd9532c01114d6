#pragma once
// A simulated advertising service that behaves for the player as a real one.
//
// Rules:
// - Initialisation answers kInitSeconds of real time after it is asked for:
//   completed, or failed in fail-init mode or for a game id that is not a
//   decimal number. Loads answer kLoadSeconds after they are asked for, and not
//   before initialisation has answered; a load without a working initialisation
//   fails.
// - The banner is a house-ad strip kBannerHeight pixels high at the top centre
//   (or the bottom centre) of the 720 x 1280 screen, above the whole game.
// - A loaded placement plays once as a full-screen overlay above everything,
//   counting real time (the game stops its own time meanwhile): a countdown of
//   kCountdownSeconds and a Skip control that reports skipped; once the
//   countdown is over, a Close control that reports completed takes the Skip
//   control's turn. Tapping the advertisement itself reports a click. Test
//   mode marks everything "Test ad". Its texts are the world's, in the
//   language whose code the function given to speakIn answers (the first
//   language without one).
// - Outcomes can be forced for the whole run (AdRunMode) or for the next load
//   and show (setNextOutcome, then back to the player's choice): Complete and
//   Unknown close the overlay by themselves when the countdown is over, Skip
//   skips kForcedSkipSeconds after the start, FailLoad fails the load, FailShow
//   reports started and then failed.
// - Reports are delivered by a frame hook of the attached world, on the
//   game-logic thread, in a frame after the one that queued them; never inside
//   the call that caused them. A report whose listener has gone is dropped.
// - The service outlives scenes: what it draws is recreated after a scene
//   change, and it holds only handles to the world's objects.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/handle.h"

namespace dressup {

class World;
class TypeRegistry;

enum class AdOutcome { Complete, Skip, Unknown, FailLoad, FailShow };

// "complete", "skip", "unknown", "fail-load", "fail-show".
bool parseAdOutcome(std::string_view text, AdOutcome& out);

struct AdRunMode {
    bool failInit = false;
    std::optional<AdOutcome> every; // forced for every advertisement of the run
};

// "normal", "fail-init" or one of the outcomes above.
bool parseAdRunMode(std::string_view text, AdRunMode& out);

class SimulatedAdService : public AdService {
  public:
    static constexpr double kInitSeconds = 0.3;
    static constexpr double kLoadSeconds = 0.5;
    static constexpr double kCountdownSeconds = 5;
    static constexpr double kForcedSkipSeconds = 1;
    static constexpr double kFailShowSeconds = 0.5;
    static constexpr float kBannerHeight = 100;
    static constexpr int kOverlayOrder = 100000;
    static constexpr int kBannerOrder = 99000;

    explicit SimulatedAdService(AdRunMode mode = {});
    SimulatedAdService(const SimulatedAdService&) = delete;
    SimulatedAdService& operator=(const SimulatedAdService&) = delete;

    // Starts ticking with the world's frames. The world must not outlive the
    // service while it keeps stepping.
    void attach(World& world);
    void setNextOutcome(AdOutcome outcome);
    void speakIn(std::function<std::string()> language) { language_ = std::move(language); }

    void initialize(const std::string& gameId, bool testMode, Ref<Component> listener) override;
    void setBannerPosition(BannerPosition position) override;
    void loadBanner(const std::string& placement, std::function<void()> onLoaded,
                    std::function<void(const std::string&)> onError, Ref<Component> owner) override;
    void showBanner(const std::string& placement) override;
    void load(const std::string& placement, Ref<Component> listener) override;
    void show(const std::string& placement, Ref<Component> listener) override;

    // The overlay's controls.
    void skipPressed();
    void closePressed();
    void advertisementPressed();

    bool showing() const { return show_.has_value(); }
    // What the service draws over the game (banner, overlay): not part of the picture.
    std::vector<ObjectRef> drawnObjects() const;
    bool bannerShown() const { return bannerShown_; }
    int bannerRequests() const { return bannerRequests_; }

  private:
    enum class InitState { None, Running, Ready, Failed };
    struct Task {
        double due;
        std::uint64_t frame; // queued during this frame
        std::function<void()> run;
    };
    struct Show {
        std::string placement;
        Ref<Component> listener;
        std::optional<AdOutcome> outcome; // empty: the player decides
        double elapsed = 0;
        bool over = false; // the countdown has ended
        ObjectRef root;
        Ref<Text> countdown;
        ObjectRef skip;
        ObjectRef close;
    };

    double now() const;
    std::uint64_t frame() const;
    void queue(double delay, std::function<void()> run);
    void report(Ref<Component> listener, std::function<void(AdListener&)> call);
    double loadDue() const;
    std::optional<AdOutcome> takeOutcome(std::optional<AdOutcome>& next);
    void tick();
    void tickShow(float realDelta);
    void finish(AdCompletion state);
    void fail(const std::string& placement, Ref<Component> listener, AdError error,
              const std::string& message);
    void removeOverlay();
    void buildOverlay();
    void buildBanner();
    void removeBanner();
    ObjectRef panel(const std::string& name, ObjectRef parent, float x, float y, float w, float h,
                    std::string_view sprite, Color color);
    Ref<Text> label(ObjectRef parent, const std::string& text, float x, float y, float w, float h,
                    int size, bool bold);
    void control(ObjectRef object, const std::string& operation);

    AdRunMode mode_;
    World* world_ = nullptr;
    InitState init_ = InitState::None;
    double initDue_ = 0;
    bool testMode_ = false;
    std::function<std::string()> language_;
    std::optional<AdOutcome> nextLoad_;
    std::optional<AdOutcome> nextShow_;
    std::vector<Task> tasks_;
    std::set<std::string> loaded_;
    std::optional<Show> show_;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    std::string bannerLoaded_;
    bool bannerShown_ = false;
    ObjectRef banner_;
    Ref<Text> bannerText_;
    std::string bannerWords() const;
    std::string say(std::string_view key) const;
    int bannerRequests_ = 0;
};

// The component behind the overlay's controls; it reaches the world's service.
class AdOverlay : public Component {
  public:
    void Skip();
    void Close();
    void Click();

  private:
    SimulatedAdService* service() const;
};

void registerSimulatedAdComponents(TypeRegistry& registry);

} // namespace dressup
