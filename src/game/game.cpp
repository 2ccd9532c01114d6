#include "game/game.h"

#include <chrono>
#include <thread>

#include "dressup/backkey.h"
#include "game/game_components.h"
#include "game/scene_options.h"
#include "looks/picture_look.h"
#include "platform/video/fonts.h"
#include "state/data_controller.h"
#include "state/language.h"
#ifdef __EMSCRIPTEN__
#include "game/elsewhere.h"
#include "platform/web/page.h"
#endif

namespace dressup {

namespace {
// The window title in the interface language; a code no language has leaves
// it as it was, as it leaves the labels.
std::string titleFor(const LanguageTexts& texts, const std::string& language,
                     const std::string& current) {
    return texts.language(language) ? texts.say(language, "game.title") : current;
}

std::string prefsPathOf(const GameOptions& options, StoreKind kind) {
    if (kind == StoreKind::memory) return "";
    return options.prefs.empty() ? defaultPreferencePath() : options.prefs;
}

// Where the window keeps its size and place: the player's own progress keeps
// it in the state folder; a progress file given with --prefs (another player,
// a test) keeps its own beside it.
HostOptions hostOptionsFor(const GameOptions& options, HostKind kind, const std::string& prefsPath,
                           const LanguageTexts& texts) {
    HostOptions host;
    host.picturesDir = options.pictures;
    host.iconPath = options.root + "/res/icon.png";
    host.title = texts.say("", "game.title");
    if (kind == HostKind::window)
        host.windowStateFile =
            options.prefs.empty() || prefsPath.empty()
                ? defaultWindowStatePath()
                : prefsPath.substr(0, prefsPath.find_last_of('/') + 1) + "window.txt";
    return host;
}

std::uint64_t seedOf(const GameOptions& options) {
    return options.seedGiven
               ? options.seed
               : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}
} // namespace

Game::Game(const std::string& root, AdRunMode adMode, std::uint64_t seed)
    : resources_(root), ads_(adMode), random_(seed),
      sceneOptions_(gameSceneOptions(resources_.dataPath("scenes"))) {
    registerGameComponents(registry_);
}

Game::~Game() = default;

GameBuild buildGame(const GameOptions& options, HostKind hostKind, StoreKind storeKind,
                    GameParts parts) {
    AdRunMode adMode;
    if (!parseAdRunMode(options.ads, adMode))
        return {nullptr, BuildFailure::options,
                "--ads expects normal, fail-init, complete, skip, unknown, fail-load or "
                "fail-show"};
    const bool windowed = hostKind == HostKind::window;
    const bool hosted = hostKind != HostKind::none;
    // Video starts before any thread does (Host::startVideo tells why).
    std::string error;
    if (windowed && !Host::startVideo(error)) return {nullptr, BuildFailure::host, error};
    auto game = std::make_unique<Game>(options.root, adMode, seedOf(options));
    Game& g = *game;
    World& world = g.world_;
    const std::string prefsPath = prefsPathOf(options, storeKind);
    // The languages before the scene, whose texts they name.
    if (parts.texts)
        g.services_.texts = parts.texts;
    else if (std::string textsError = g.texts_.load(options.root + "/data"); !textsError.empty())
        return {nullptr, BuildFailure::scene, textsError};
    world.setServices(g.services_);
    const LanguageTexts& texts = *g.services_.texts;

    // 1. The start's two long jobs, the first scene (asleep) and the host, one on
    // each thread. The start's one helper also opens the progress store (its sync
    // waits for the disk) and its looks, finds the fonts (fontconfig reads its
    // whole configuration) and opens the sound library. This thread takes the
    // longer job: a window (its graphics library, 95 ms under Xvfb), else the scene.
    const bool sound = windowed && !options.mute;
    FontFiles fonts;
    std::string sceneError;
    HostOptions hostOptions = hostOptionsFor(options, hostKind, prefsPath, texts);
    hostOptions.fonts = FontFiles{}; // the helper's, handed over once it is done
    const auto readScene = [&] {
        if (!options.scene.empty())
            sceneError = loadSceneFile(world, g.sceneOptions_, options.scene);
    };
    const auto openHost = [&] {
        g.host_ = windowed ? Host::openWindow(hostOptions, error)
                           : Host::openOffscreen(hostOptions, error);
    };
    const auto openStores = [&] {
        if (!parts.store) {
            g.store_ =
                storeKind == StoreKind::memory
                    ? makeMemoryStore()
                    : openPreferenceFile(prefsPath,
                                         storeKind == StoreKind::gameFile ? PrefsPath::gameFolder
                                                                          : PrefsPath::given,
                                         parts.copy ? parts.copy : Host::storageCopy());
            parts.store = g.store_.get();
        }
        // A file that can be read shows its looks, even one that cannot be written.
        g.lookStore_ = storeKind != StoreKind::memory
                           ? openLookFile(prefsPath, *parts.store, Host::storageCopy())
                           : makeMemoryLookStore();
    };
    std::jthread helper([&] {
        if (windowed) readScene();
        openStores();
        if (hosted)
            fonts = findGameFonts(g.font_ = texts.spoken(DataController::Trans(*parts.store)).font);
        if (sound) loadSoundLibrary();
        if (hosted && !windowed) openHost();
        if (hosted) Host::threadEnds();
    });
    if (windowed)
        openHost();
    else
        readScene();
    helper.join();
    Host* host = g.host_.get();
    if (!sceneError.empty()) {
        g.host_.reset();
        return {nullptr, BuildFailure::scene, sceneError};
    }
    if (hosted && !host) return {nullptr, BuildFailure::host, error};
    if (host) host->setFonts(fonts);
    LookKeeper& looks = g.keeper_.emplace(*g.lookStore_);
    g.title_ = titleFor(texts, DataController::Trans(*parts.store), hostOptions.title);
    if (host) {
        if (g.title_ != hostOptions.title) host->setTitle(g.title_);
        host->show();
    }
    // Headless and --mute keep the sound state without a device.
    if (!parts.audio) g.audio_ = openAudioDevice(sound, Host::fileArrival());

    // 2. The scene wakes with every service there.
    Services& services = g.services_;
    services.prefs = parts.store;
    services.looks = &looks;
    services.audio = parts.audio ? parts.audio : g.audio_.get();
    services.display = parts.display ? parts.display : host;
    services.ads = parts.ads ? parts.ads : parts.advertising ? &g.ads_ : nullptr;
    world.setServices(services);
    g.current_.emplace(world);
    if (host) host->attach(world);
    if (services.ads == &g.ads_) g.ads_.attach(world);
    // The kept look is put back at the end of the first frame, before it is drawn.
    looks.attach(world);
    if (!options.open.empty())
        looks.afterRestore(
            [&looks, path = options.open](World& w) { openPicture(w, looks, path); });
    g.ads_.speakIn([&world] { return languageCode(world); });
    if (host) host->setCaptureLeavesOut([&ads = g.ads_] { return ads.drawnObjects(); });
    world.setSceneSource(
        [host, &sceneOptions = g.sceneOptions_](World& w, const std::string& name) {
            if (host) host->renderer().forgetTexts();
            return loadSceneFile(w, sceneOptions, name);
        });
    if (!options.scene.empty()) world.wakeScene(options.scene);
    g.saveNotice_.emplace(world, parts.store->status());
    if (!options.scene.empty()) g.saveNotice_->tellAtStart();
    return {std::move(game), BuildFailure::none, ""};
}

RunOptions Game::runOptions(const GameOptions& options) {
    RunOptions run;
    run.script = options.script;
    run.headlessFrames = options.frames;
    run.benchLog = options.benchLog;
    run.beforeFrame = [this] {
        saveNotice_->beforeFrame();
#ifdef __EMSCRIPTEN__
        if (const StoreNews news = takeStoreNews(); news != StoreNews::none)
            if (auto* panel = world_.findComponent<Elsewhere>())
                panel->tell(news == StoreNews::heldElsewhere ? Holder::elsewhere
                                                             : Holder::takenOver);
#endif
        if (!host_) return;
        const std::string code = languageCode(world_);
        // A language drawn in another font than the last one finds its fonts.
        if (const std::string& family = texts().spoken(code).font; family != font_)
            host_->setFonts(findGameFonts(font_ = family));
        if (host_->headless()) return;
        const std::string next = titleFor(texts(), code, title_);
        if (next != title_) host_->setTitle(title_ = next);
    };
    run.onEscape = [this] { pressBack(world_); };
    run.onShortcut = [this](const std::string& shortcut) {
        if (shortcut == "undo") keeper_->undo(world_);
        if (shortcut == "redo") keeper_->redo(world_);
    };
    run.onDrop = [this](const std::string& path) { openPicture(world_, *keeper_, path); };
    // The look as a captured picture carries it.
    run.stateParts.push_back({"look", [this] {
                                  return keeper_->current() ? writeLook(*keeper_->current())
                                                            : std::string();
                              }});
    run.adOutcome = [this](const std::string& text) -> std::string {
        AdOutcome outcome;
        if (!parseAdOutcome(text, outcome))
            return "unknown outcome \"" + text +
                   "\" (complete, skip, unknown, fail-load, fail-show)";
        ads_.setNextOutcome(outcome);
        return "";
    };
    return run;
}

App& Game::app() {
    if (!app_) app_.emplace(world_, *host_);
    return *app_;
}

int Game::run(std::unique_ptr<Game> game, const RunOptions& run) {
    App& app = game->app();
    Host& host = *game->host_;
    return host.runFrames(app, run, std::shared_ptr<Game>(std::move(game)));
}

} // namespace dressup
