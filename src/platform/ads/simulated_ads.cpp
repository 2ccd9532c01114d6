/*
 * Plays the part of an advertising network by turning requests into delayed tasks that answer on
 * later frames. The attached world's frame hook drives tick, which first restores drawn objects
 * that have vanished, then advances the running show, then runs the tasks that are due. A
 * full-screen advertisement goes through initialize, load and show, and each step checks state the
 * previous one left: init_, then loaded_, then show_. Banners share the queue and the
 * initialisation state but keep their own loaded placement. Presses on the overlay come back
 * through the AdOverlay component, which finds the service through its world.
 */
#include "platform/ads/simulated_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/texts/texts.h"
#include "platform/video/resources.h"

namespace dressup {

namespace {

constexpr float kScreenWidth = 720;
constexpr float kScreenHeight = 1280;
constexpr float kBannerWidth = 640;
// For example, ten steps of 0.1 add up in a double to 0.9999999999999999, so a bare comparison
// with 1 would be met one frame late.
constexpr double kTimeSlack = 1e-6; // frame steps do not add up to exact seconds

const Color kOverlayColor{0.06f, 0.05f, 0.09f, 1};
const Color kPosterColor{0.87f, 0.42f, 0.62f, 1};
const Color kButtonColor{0.95f, 0.95f, 0.97f, 1};
const Color kBannerColor{0.99f, 0.86f, 0.40f, 1};
const Color kLight{1, 1, 1, 1};
const Color kDark{0.15f, 0.12f, 0.18f, 1};

// Signs, spaces and the empty string are refused. The digits are never converted to a number, so a
// long id cannot overflow.
bool isDecimal(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whole seconds left, counted down to 1; nothing once it is over.
std::string secondsLeft(double elapsed, bool over, double countdown) {
    // Rounding up keeps each number for a full second: with a countdown of 5, 0.2 elapsed gives
    // ceil(4.8) = 5 and 4.3 gives ceil(0.7) = 1.
    return over ? "" : std::to_string(int(std::ceil(countdown - elapsed)));
}

// Case-sensitive search anywhere in the name. It only picks the line of text on the poster; the
// show runs the same either way.
bool isRewarded(const std::string& placement) {
    return placement.find("Rewarded") != std::string::npos;
}

} // namespace

// Matches the whole text, case included. On false, out keeps its previous value.
bool parseAdOutcome(std::string_view text, AdOutcome& out) {
    static constexpr std::pair<std::string_view, AdOutcome> kNames[] = {
        {"complete", AdOutcome::Complete},
        {"skip", AdOutcome::Skip},
        {"unknown", AdOutcome::Unknown},
        {"fail-load", AdOutcome::FailLoad},
        {"fail-show", AdOutcome::FailShow}};
    for (const auto& [name, outcome] : kNames)
        if (text == name) return out = outcome, true;
    return false;
}

// Each accepted text replaces both fields of out, so nothing of an earlier mode remains; a refused
// text leaves out alone.
bool parseAdRunMode(std::string_view text, AdRunMode& out) {
    if (text == "normal") return out = {}, true;
    if (text == "fail-init") return out = {true, std::nullopt}, true;
    AdOutcome outcome;
    if (!parseAdOutcome(text, outcome)) return false;
    out = {false, outcome};
    return true;
}

SimulatedAdService::SimulatedAdService(AdRunMode mode) : mode_(mode) {}

void SimulatedAdService::attach(World& world) {
    // A second hook on the same world would run tick twice a frame, and a show would count its
    // time double.
    if (world_ == &world) return;
    world_ = &world;
    world.addFrameHook([this] { tick(); });
}

void SimulatedAdService::setNextOutcome(AdOutcome outcome) {
    nextLoad_ = outcome;
    nextShow_ = outcome;
}

// Reads 0 until a world is attached, so a task queued before that is due at its bare delay on the
// world's clock.
double SimulatedAdService::now() const {
    return world_ ? world_->time().realTime : 0;
}

std::uint64_t SimulatedAdService::frame() const {
    return world_ ? world_->time().frame : 0;
}

void SimulatedAdService::queue(double delay, std::function<void()> run) {
    tasks_.push_back({now() + delay, frame(), std::move(run)});
}

// The listener is looked up on delivery, not when the report is queued, because it may be
// destroyed in between.
void SimulatedAdService::report(Ref<Component> listener, std::function<void(AdListener&)> call) {
    queue(0, [this, listener, call = std::move(call)] {
        auto* target = world_ ? dynamic_cast<AdListener*>(world_->get(listener)) : nullptr;
        if (target)
            call(*target);
        else
            logLine("ads", "report dropped: its listener is gone");
    });
}

// Asked for together with initialisation at 10.0, a load is due at 10.5 and the initialisation at
// 10.3. The max keeps that order should kInitSeconds become the longer delay; on a tie the
// initialisation still runs first, having been queued first.
double SimulatedAdService::loadDue() const {
    const double due = now() + kLoadSeconds;
    return init_ == InitState::Running ? std::max(due, initDue_) : due;
}

// A one-time outcome wins over the run's forced one and is used up here. An empty result leaves
// the ending to the player.
std::optional<AdOutcome> SimulatedAdService::takeOutcome(std::optional<AdOutcome>& next) {
    if (!next) return mode_.every;
    const AdOutcome outcome = *next;
    next.reset();
    return outcome;
}

void SimulatedAdService::tick() {
    // world_ needs no check in tick or in the tasks it runs, since only a world's frame hook calls
    // tick. A banner shown before attach is first built here.
    if (bannerShown_ && !world_->exists(banner_)) buildBanner();
    // The banner follows a change of language at once.
    if (Text* t = world_->get(bannerText_); t && t->text != bannerWords()) t->text = bannerWords();
    // The overlay must exist before tickShow, which switches its controls and writes its
    // countdown. A rebuilt one continues from the elapsed time kept in show_.
    if (show_) {
        if (!world_->exists(show_->root)) buildOverlay();
        tickShow(world_->time().realDelta);
    }
    // Tasks are sorted out before any runs, because a running task may call back into the service
    // and queue more, which would change tasks_ during the loop. The frame test makes even a task
    // with no delay wait: queued in frame 7, it runs in frame 8 at the earliest.
    std::vector<Task> ready, later;
    for (Task& t : tasks_)
        (t.frame < frame() && t.due <= now() + kTimeSlack ? ready : later).push_back(std::move(t));
    tasks_ = std::move(later);
    // Ready tasks run in the order they were queued, not by due time, so a listener hears of a
    // start before the end of the same show.
    for (Task& t : ready)
        t.run();
}

// --- initialisation and loading ----------------------------------------------

void SimulatedAdService::initialize(const std::string& gameId, bool testMode,
                                    Ref<Component> listener) {
    testMode_ = testMode;
    logLine("ads", "initialising game " + gameId + (testMode ? " in test mode" : ""));
    if (!world_) logLine("ads", "not attached to a world: reports wait until it is");
    const bool valid = isDecimal(gameId);
    // A service that is already Ready stays so while a repeated call waits, and loads falling due
    // meanwhile still succeed. The new answer then sets the state afresh.
    if (init_ != InitState::Ready) init_ = InitState::Running;
    initDue_ = now() + kInitSeconds;
    queue(kInitSeconds, [this, listener, valid] {
        const bool ok = valid && !mode_.failInit;
        // Set before the listener is looked up, so the state is right for later loads even when
        // nobody is left to hear the answer.
        init_ = ok ? InitState::Ready : InitState::Failed;
        auto* target = dynamic_cast<AdListener*>(world_->get(listener));
        if (!target) return logLine("ads", "initialisation report dropped: its listener is gone");
        if (ok)
            target->onInitializationComplete();
        else if (!valid)
            target->onInitializationFailed(AdError::InvalidArgument, "invalid game id");
        else
            target->onInitializationFailed(AdError::Internal, "initialisation failed");
    });
}

void SimulatedAdService::load(const std::string& placement, Ref<Component> listener) {
    // Taken when the load is asked for, so a setNextOutcome call made while it waits applies to a
    // later load.
    const std::optional<AdOutcome> outcome = takeOutcome(nextLoad_);
    if (outcome == AdOutcome::FailLoad) nextShow_.reset(); // no show follows a failed load
    // queue adds now() again, hence the subtraction. Initialisation is judged when the task runs,
    // not when the load was requested.
    queue(loadDue() - now(), [this, placement, listener, outcome] {
        AdError error = AdError::Internal;
        std::string message;
        if (init_ != InitState::Ready)
            error = AdError::NotReady, message = "not initialised";
        else if (placement.empty())
            error = AdError::InvalidArgument, message = "no placement";
        else if (outcome == AdOutcome::FailLoad)
            error = AdError::NoFill, message = "no fill";
        // An empty message stands for success. The placement counts as loaded even if its listener
        // has gone, and loading it twice still allows only one show.
        if (message.empty()) loaded_.insert(placement);
        auto* target = dynamic_cast<AdListener*>(world_->get(listener));
        if (!target) return logLine("ads", "load report dropped: its listener is gone");
        if (message.empty())
            target->onAdLoaded(placement);
        else
            target->onAdFailedToLoad(placement, error, message);
    });
}

// --- full-screen shows ---------------------------------------------------------

void SimulatedAdService::show(const std::string& placement, Ref<Component> listener) {
    // Tested before the erase below, so a show refused for this reason does not use up its loaded
    // placement.
    if (show_) return fail(placement, listener, AdError::NotReady, "another show is running");
    // erase returns how many entries it removed, so this both checks the placement and consumes
    // it: every show needs a fresh load.
    if (!loaded_.erase(placement))
        return fail(placement, listener, AdError::NotReady, "placement not loaded");
    show_ = Show{};
    show_->placement = placement;
    show_->listener = listener;
    show_->outcome = takeOutcome(nextShow_);
    if (world_) buildOverlay();
    report(listener, [placement](AdListener& l) { l.onShowStart(placement); });
}

void SimulatedAdService::fail(const std::string& placement, Ref<Component> listener, AdError error,
                              const std::string& message) {
    // The strings are captured by copy because the report runs in a later frame, when the caller's
    // own may no longer exist.
    report(listener, [placement, error, message](AdListener& l) {
        l.onShowFailure(placement, error, message);
    });
}

void SimulatedAdService::tickShow(float realDelta) {
    Show& s = *show_;
    s.elapsed += realDelta;
    if (s.outcome == AdOutcome::FailShow && s.elapsed + kTimeSlack >= kFailShowSeconds) {
        // s refers into show_, so what the report needs is copied before the reset. removeOverlay
        // also has to come first, as it reads the root from show_.
        const Show ended = s;
        removeOverlay();
        show_.reset();
        return fail(ended.placement, ended.listener, AdError::Internal, "the video did not play");
    }
    if (s.outcome == AdOutcome::Skip && s.elapsed + kTimeSlack >= kForcedSkipSeconds)
        return finish(AdCompletion::Skipped);
    // over lets this block run once. With an outcome of Complete or Unknown the show ends here; if
    // the player decides, it stays open until Close is pressed.
    if (!s.over && s.elapsed + kTimeSlack >= kCountdownSeconds) {
        s.over = true;
        if (s.outcome == AdOutcome::Complete) return finish(AdCompletion::Completed);
        if (s.outcome == AdOutcome::Unknown) return finish(AdCompletion::Unknown);
        world_->setActive(s.skip, false);
        world_->setActive(s.close, true);
    }
    if (Text* t = world_->get(s.countdown))
        t->text = secondsLeft(s.elapsed, s.over, kCountdownSeconds);
}

// show_ is cleared at once while the report waits for a later frame, so showing() is already false
// when the listener hears of the end.
void SimulatedAdService::finish(AdCompletion state) {
    const Show ended = *show_;
    removeOverlay();
    show_.reset();
    report(ended.listener, [placement = ended.placement, state](AdListener& l) {
        l.onShowComplete(placement, state);
    });
}

void SimulatedAdService::skipPressed() {
    // A show forced to fail ignores the press, so that its failure remains the only ending
    // reported.
    if (show_ && show_->outcome != AdOutcome::FailShow) finish(AdCompletion::Skipped);
}

void SimulatedAdService::closePressed() {
    if (show_ && show_->over) finish(AdCompletion::Completed);
}

// A click leaves the show running, and each further tap is reported again.
void SimulatedAdService::advertisementPressed() {
    if (!show_) return;
    report(show_->listener,
           [placement = show_->placement](AdListener& l) { l.onShowClick(placement); });
}

void SimulatedAdService::removeOverlay() {
    if (world_ && show_) world_->destroy(show_->root);
}

// Builds everything from the state in show_, so it serves both a new show and one whose objects
// vanished halfway. show_ and world_ must be set.
void SimulatedAdService::buildOverlay() {
    Show& s = *show_;
    // Opaque, so that nothing of the game shows through the advertisement.
    s.root = panel("AdOverlay", {}, 0, 0, kScreenWidth, kScreenHeight, "", kOverlayColor);
    world_->get(s.root)->order = kOverlayOrder;
    // Keeps taps on the overlay from reaching the game underneath.
    world_->componentOn<Image>(s.root)->blocksPointer = true;
    world_->addComponent<AdOverlay>(s.root);
    control(s.root, "Click"); // the advertisement itself, under its controls

    panel("AdFrame", s.root, 16, 16, kScreenWidth - 32, kScreenHeight - 32, "ui/panel_dark",
          kOverlayColor);
    label(s.root, say(testMode_ ? "ad.test-ad" : "ad.advertisement"), 0, 90, kScreenWidth, 60, 40,
          true);
    const ObjectRef poster =
        panel("AdPoster", s.root, 80, 300, kScreenWidth - 160, 420, "", kPosterColor);
    label(poster, say("ad.title"), 0, 130, kScreenWidth - 160, 60, 40, true);
    label(poster, say(isRewarded(s.placement) ? "ad.unlock-line" : "ad.other-line"), 0, 220,
          kScreenWidth - 160, 50, 28, false);
    s.countdown = label(s.root, secondsLeft(s.elapsed, s.over, kCountdownSeconds), 0, 800,
                        kScreenWidth, 180, 120, true);

    s.skip = panel("AdSkip", s.root, 500, 1120, 180, 80, "ui/button", kButtonColor);
    world_->get(label(s.skip, say("ad.skip"), 0, 0, 180, 80, 32, true))->color = kDark;
    control(s.skip, "Skip");
    // Skip and Close are never active together; taking both from over gives a rebuilt overlay the
    // right one.
    world_->setActive(s.skip, !s.over);

    s.close = panel("AdClose", s.root, 540, 40, 160, 80, "ui/button", kButtonColor);
    world_->get(label(s.close, say("ad.close"), 0, 0, 160, 80, 32, true))->color = kDark;
    control(s.close, "Close");
    world_->setActive(s.close, s.over);
}

ObjectRef SimulatedAdService::panel(const std::string& name, ObjectRef parent, float x, float y,
                                    float w, float h, std::string_view sprite, Color color) {
    const ObjectRef ref = world_->createObject(name, parent);
    Object& o = *world_->get(ref);
    o.ui = true;
    o.localPosition = {x, y, 0};
    o.size = {w, h};
    Image& image = world_->addComponent<Image>(ref);
    image.sprite = sprite.empty() ? Sprite{} : world_->resources().sprite(sprite);
    // The given colour is a fallback for a panel without a sprite. A sprite gets white instead, so
    // that its own colours are not tinted.
    image.color = image.sprite.empty() ? color : kLight;
    return ref;
}

Ref<Text> SimulatedAdService::label(ObjectRef parent, const std::string& text, float x, float y,
                                    float w, float h, int size, bool bold) {
    const ObjectRef ref = world_->createObject("AdText", parent);
    Object& o = *world_->get(ref);
    o.localPosition = {x, y, 0};
    o.size = {w, h};
    Text& t = world_->addComponent<Text>(ref);
    t.text = text;
    t.fontSize = size;
    t.bold = bold;
    t.color = kLight;
    return t.self<Text>();
}

// The call is addressed to the overlay's root, so show_->root must be set already. The operation
// has to be one of the names registered for AdOverlay at the end of this code.
void SimulatedAdService::control(ObjectRef object, const std::string& operation) {
    world_->addComponent<Button>(object).onClick.push_back(
        ButtonCall{show_->root, "AdOverlay", operation, std::monostate{}});
}

// --- banner --------------------------------------------------------------------

void SimulatedAdService::setBannerPosition(BannerPosition position) {
    bannerPosition_ = position;
    // A visible banner moves by being rebuilt; otherwise the position is just kept for the next
    // build.
    if (bannerShown_ && world_) {
        removeBanner();
        buildBanner();
    }
}

void SimulatedAdService::loadBanner(const std::string& placement, std::function<void()> onLoaded,
                                    std::function<void(const std::string&)> onError,
                                    Ref<Component> owner) {
    ++bannerRequests_;
    queue(loadDue() - now(), [this, placement, onLoaded, onError, owner] {
        if (!world_->get(owner)) return logLine("ads", "banner report dropped: its owner is gone");
        if (init_ != InitState::Ready) return onError("not initialised");
        // Only the outcome forced for the whole run counts here. One set with setNextOutcome is
        // left for the full-screen advertisements.
        if (mode_.every == AdOutcome::FailLoad) return onError("no fill");
        // Stored before the callback, so onLoaded can call showBanner straight away. Only the
        // latest placement is remembered.
        bannerLoaded_ = placement;
        onLoaded();
    });
}

void SimulatedAdService::showBanner(const std::string& placement) {
    if (placement.empty() || placement != bannerLoaded_)
        return logLine("ads", "banner \"" + placement + "\" is not loaded");
    // Set even without a world; tick then builds the banner once one is attached.
    bannerShown_ = true;
    if (world_ && !world_->exists(banner_)) buildBanner();
}

// Leaves bannerShown_ set, so unless the caller builds a new banner, the next tick will. The
// caller must make sure that world_ is set.
void SimulatedAdService::removeBanner() {
    world_->destroy(banner_);
    banner_ = {};
}

void SimulatedAdService::buildBanner() {
    // y runs downwards from the top edge: the bottom position is 1280 - 100 = 1180. The strip is
    // centred at x = (720 - 640) / 2 = 40.
    const float y =
        bannerPosition_ == BannerPosition::TopCenter ? 0 : kScreenHeight - kBannerHeight;
    banner_ = panel("AdBanner", {}, (kScreenWidth - kBannerWidth) / 2, y, kBannerWidth,
                    kBannerHeight, "ui/banner", kBannerColor);
    world_->get(banner_)->order = kBannerOrder;
    world_->componentOn<Image>(banner_)->blocksPointer = true; // a banner takes its own taps
    bannerText_ = label(banner_, bannerWords(), 0, 0, kBannerWidth, kBannerHeight, 30, true);
    world_->get(bannerText_)->color = kDark;
}

std::string SimulatedAdService::bannerWords() const {
    return say(testMode_ ? "ad.test-banner" : "ad.banner");
}

std::string SimulatedAdService::say(std::string_view key) const {
    const LanguageTexts* texts = world_ ? world_->texts() : nullptr;
    // Without texts the key itself is shown, so a label is still readable.
    if (!texts) return std::string(key);
    // The language is asked for on every call, which is how tick notices a change in the banner's
    // words.
    return texts->say(language_ ? language_() : "", key);
}

// --- overlay controls ----------------------------------------------------------

SimulatedAdService* AdOverlay::service() const {
    // Gives null when the world's advertising service is of another kind, and the controls then do
    // nothing.
    return dynamic_cast<SimulatedAdService*>(world().ads());
}

void AdOverlay::Skip() {
    if (SimulatedAdService* s = service()) s->skipPressed();
}

void AdOverlay::Close() {
    if (SimulatedAdService* s = service()) s->closePressed();
}

void AdOverlay::Click() {
    if (SimulatedAdService* s = service()) s->advertisementPressed();
}

void registerSimulatedAdComponents(TypeRegistry& registry) {
    registry.add<AdOverlay>("AdOverlay")
        .op("Skip", &AdOverlay::Skip)
        .op("Close", &AdOverlay::Close)
        .op("Click", &AdOverlay::Click);
}

std::vector<ObjectRef> SimulatedAdService::drawnObjects() const {
    // The banner's handle is listed even when no banner has been built, so callers must cope with
    // one that refers to no object.
    std::vector<ObjectRef> out{banner_};
    if (show_) out.push_back(show_->root);
    return out;
}

} // namespace dressup
