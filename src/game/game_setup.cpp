#include "game/game_setup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "dressup/backkey.h"
#include "game/game_components.h"
#include "game/save_notice.h"
#include "game/scene_options.h"
#include "looks/look_keeper.h"
#include "looks/picture_look.h"
#include "platform/ads/simulated_ads.h"
#include "platform/audio/audio.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/preference_store.h"
#include "platform/video/fonts.h"
#include "platform/video/host.h"
#include "platform/video/resources.h"
#include "state/language.h"
#include "unlock/adsmanager.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace dressup {

namespace {
// The window title in the interface language; a code other than "kr" and "en"
// leaves it as it was, as it leaves the labels.
std::string titleFor(const std::string& language, const std::string& current) {
    if (language == "kr") return "옷입히기";
    if (language == "en") return "Dress Up";
    return current;
}

// Where the window keeps its size and place: the player's own progress keeps
// it in the state folder; a progress file given with --prefs (another player,
// a test) keeps its own beside it.
HostOptions hostOptionsFor(const GameOptions& options, const std::string& root,
                           const std::string& prefsPath) {
    HostOptions host;
    host.headless = options.headless;
    host.picturesDir = options.pictures;
    host.iconPath = root + "/res/icon.png";
    host.title = "옷입히기";
    if (!options.headless)
        host.windowStateFile =
            options.prefs.empty()
                ? defaultWindowStatePath()
                : prefsPath.substr(0, prefsPath.find_last_of('/') + 1) + "window.txt";
    return host;
}

RunOptions runOptionsFor(const GameOptions& options, World& world, Host& host,
                         SimulatedAdService& ads, SaveNotice& saveNotice, LookKeeper& looks,
                         std::string& title) {
    RunOptions run;
    run.script = options.script;
    run.headlessFrames = options.frames;
    run.benchLog = options.benchLog;
    run.beforeFrame = [&world, &host, &saveNotice, &title, headless = options.headless] {
        saveNotice.beforeFrame();
        if (headless) return;
        const std::string next = titleFor(world.prefs().getString("Trans", "kr"), title);
        if (next != title) host.setTitle(title = next);
    };
    run.onEscape = [&world] { pressBack(world); };
    run.onShortcut = [&world, &looks](const std::string& shortcut) {
        if (shortcut == "undo") looks.undo(world);
        if (shortcut == "redo") looks.redo(world);
    };
    run.onDrop = [&world, &looks](const std::string& path) { openPicture(world, looks, path); };
    // The look as a captured picture carries it.
    run.stateParts.push_back({"look", [&looks] {
                                  return looks.current() ? writeLook(*looks.current())
                                                         : std::string();
                              }});
    run.adOutcome = [&ads](const std::string& text) -> std::string {
        AdOutcome outcome;
        if (!parseAdOutcome(text, outcome))
            return "unknown outcome \"" + text +
                   "\" (complete, skip, unknown, fail-load, fail-show)";
        ads.setNextOutcome(outcome);
        return "";
    };
    return run;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "dressup: %s\n", error.c_str());
    return 1;
}

// A scene that cannot be built is told on stderr first, for whoever started the
// game from a terminal, then in a window of its own.
int failScene(const std::string& error, bool headless) {
    const int code = fail(error);
    if (!headless)
        Host::showStartFailure("옷입히기 / Dress Up", "The game cannot start:\n" + error);
    return code;
}

int failAds() {
    std::fprintf(stderr, "dressup: --ads expects normal, fail-init, complete, skip, unknown, "
                         "fail-load or fail-show\n");
    return 2;
}

std::uint64_t seedOf(const GameOptions& options) {
    return options.seedGiven
               ? options.seed
               : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Everything the game's frames reach, held together on the heap: in a page the
// browser calls each frame after runGame has returned, and the game lives on
// until the last. Declared in the order they are made; each is gone before
// what it reaches (the look keeper, the host and the sound before the world,
// whose ending handlers may still reach them).
struct Game {
    Game(const std::string& root, AdRunMode adMode, std::uint64_t seed)
        : resources(root), ads(adMode), random(seed) {
        registerGameComponents(registry);
    }

    Resources resources;
    SimulatedAdService ads;
    TypeRegistry registry;
    Random random;
    std::optional<LookKeeper> keeper;
    std::unique_ptr<Host> host;
    std::unique_ptr<AudioDevice> audio;
    Services services{.resources = &resources, .ads = &ads, .random = &random};
    World world{registry, services};
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<LookStore> lookStore;
    std::optional<World::CurrentScope> current;
    std::optional<SaveNotice> saveNotice;
    std::string title;
    std::optional<App> app;
};

// The frame loop: here until the game ends, or in a page handed to the browser.
int runFrames(std::unique_ptr<Game> game, const RunOptions& run) {
    App& app = game->app.emplace(game->world, *game->host);
#ifdef __EMSCRIPTEN__
    if (!app.start(run)) return app.finish();
    callEachBrowserFrame([game = std::shared_ptr<Game>(std::move(game))] {
        const bool more = game->app->nextFrame();
        if (game->host->renderer().lastFrameWhole()) tellFrameWhole();
        if (more) return true;
        game->app->finish();
        return false;
    });
    return 0;
#else
    return app.run(run);
#endif
}

} // namespace

int runGame(const char* argv0, const GameOptions& options) {
    AdRunMode adMode;
    if (!parseAdRunMode(options.ads, adMode)) return failAds();
    const std::string root = findResourceRoot(argv0, options.root);
    const std::string prefsPath = options.prefs.empty() ? defaultPreferencePath() : options.prefs;
    // Video starts before any thread does (Host::startVideo tells why).
    std::string error;
    if (!options.headless && !Host::startVideo(error)) return fail(error);
    auto game = std::make_unique<Game>(root, adMode, seedOf(options));
    Game& g = *game;
    World& world = g.world;
    const SceneLoadOptions sceneOptions = gameSceneOptions(g.resources.dataPath("scenes"));

    // 1. The start's two long jobs, the first scene (asleep) and the host, one on
    // each thread. The start's one helper also opens the progress store (its sync
    // waits for the disk) and its looks, finds the fonts (fontconfig reads its
    // whole configuration) and opens the sound library. This thread takes the
    // longer job: a window (its graphics library, 95 ms under Xvfb), else the scene.
    const bool sound = !options.headless && !options.mute;
    const bool windowed = !options.headless;
    FontFiles fonts;
    std::string sceneError;
    HostOptions hostOptions = hostOptionsFor(options, root, prefsPath);
    hostOptions.fonts = FontFiles{}; // the helper's, handed over once it is done
    const auto readScene = [&] { sceneError = loadSceneFile(world, sceneOptions, options.scene); };
    const auto openHost = [&] { g.host = Host::create(hostOptions, error); };
    const PrefsPath prefsKind = options.prefs.empty() ? PrefsPath::gameFolder : PrefsPath::given;
    std::jthread helper([&, prefsKind, sound, windowed] {
        if (windowed) readScene();
        g.store = openPreferenceFile(prefsPath, prefsKind);
        g.lookStore = g.store->status().writable ? openLookFile(prefsPath) : makeMemoryLookStore();
        fonts = findGameFonts();
        if (sound) loadSoundLibrary();
        if (!windowed) openHost();
        Host::threadEnds();
    });
    windowed ? openHost() : readScene();
    helper.join();
    Host* host = g.host.get();
    if (!sceneError.empty()) return g.host.reset(), failScene(sceneError, options.headless);
    if (!host) return fail(error);
    host->setFonts(fonts);
    LookKeeper& looks = g.keeper.emplace(*g.lookStore);
    g.title = titleFor(g.store->getString("Trans", "kr"), hostOptions.title);
    if (g.title != hostOptions.title) host->setTitle(g.title);
    host->show();
    g.audio = openAudioDevice(sound); // headless and --mute keep the sound state without one

    // 2. The scene wakes with every service there.
    g.services.prefs = g.store.get();
    g.services.looks = &looks;
    g.services.audio = g.audio.get();
    g.services.display = host;
    world.setServices(g.services);
    g.current.emplace(world);
    host->attach(world);
    g.ads.attach(world);
    // The kept look is put back at the end of the first frame, before it is drawn.
    looks.attach(world);
    if (!options.open.empty())
        looks.afterRestore(
            [&looks, path = options.open](World& w) { openPicture(w, looks, path); });
    g.ads.speakEnglish(englishChosen);
    host->setCaptureLeavesOut([&ads = g.ads] { return ads.drawnObjects(); });
    world.setSceneSource([host, sceneOptions](World& w, const std::string& name) {
        host->renderer().forgetTexts();
        return loadSceneFile(w, sceneOptions, name);
    });
    world.wakeScene(options.scene);
    SaveNotice& saveNotice = g.saveNotice.emplace(world, g.store->status());
    saveNotice.tellAtStart();

    // 3. The frame loop.
    const RunOptions run = runOptionsFor(options, world, *host, g.ads, saveNotice, looks, g.title);
    return runFrames(std::move(game), run);
}

} // namespace dressup
