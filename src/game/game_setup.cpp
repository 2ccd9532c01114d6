#include "game/game_setup.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "dressup/backkey.h"
#include "game/game_components.h"
#include "platform/core/app.h"
#include "platform/audio/audio.h"
#include "platform/scene/first_frame.h"
#include "platform/video/host.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/video/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/ads/simulated_ads.h"
#include "platform/system/spin_wait.h"
#include "platform/core/world.h"
#include "state/language.h"
#include "unlock/adsmanager.h"
#include "unlock/overlay_check.h"

namespace dressup {

namespace {
// The window title in the interface language; a code other than "kr" and "en"
// leaves it as it was, as it leaves the labels.
std::string titleFor(const std::string& language, const std::string& current) {
    if (language == "kr") return "옷입히기";
    if (language == "en") return "Dress Up";
    return current;
}

// What the player is told at start when the progress file let the game down, in
// the interface language (Korean unless "en"); "" when all is well.
std::string storeMessage(const StoreStatus& status, const std::string& language) {
    const bool en = language == "en";
    if (!status.readable && !status.writable)
        return en ? "Saved progress could not be read, and progress will not be saved"
                  : "저장된 기록을 읽지 못했고, 진행 상황도 저장되지 않습니다";
    if (!status.readable)
        return en ? "Saved progress could not be read: starting anew\n(the old file is kept)"
                  : "저장된 기록을 읽지 못해 새로 시작합니다\n(이전 파일은 보관했습니다)";
    if (!status.writable)
        return en ? "Progress will not be saved" : "진행 상황이 저장되지 않습니다";
    return "";
}

// Shows it on the message panel of the first scene; a scene without one only logs it.
void tellStoreStatus(World& world, const StoreStatus& status) {
    const std::string message = storeMessage(status, world.prefs().getString("Trans", "kr"));
    if (message.empty()) return;
    logLine("store", "telling the player: " + message);
    if (Adsmanager* manager = world.findComponent<Adsmanager>()) manager->Custompanelopen(message);
}
} // namespace

int runGame(const char* argv0, const GameOptions& options) {
    const std::string root = findResourceRoot(argv0, options.root);
    Resources resources(root);

    const std::string prefsPath = options.prefs.empty() ? defaultPreferencePath() : options.prefs;
    std::unique_ptr<PreferenceStore> store;

    AdRunMode adMode;
    const bool adModeKnown = parseAdRunMode(options.ads, adMode);
    SimulatedAdService ads(adMode);
    TypeRegistry registry;
    registerGameComponents(registry);
    Random random(options.seedGiven
                      ? options.seed
                      : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Declared before the world, which their users' handlers may still reach as it ends.
    std::unique_ptr<Host> host;
    std::unique_ptr<AudioDevice> audio;

    Services services;
    services.resources = &resources;
    services.random = &random;
    services.ads = &ads;
    World world(registry, services);

    // Video starts before any thread does (Host::startVideo tells why).
    std::string error;
    if (!options.headless && !Host::startVideo(error)) {
        std::fprintf(stderr, "dressup: %s\n", error.c_str());
        return 1;
    }
    // The first scene needs neither the progress file, the window nor the sound
    // device: it loads on a thread of its own while they open, and wakes once
    // they are there. Loading runs no handler and makes no SDL call. The thread
    // starts before the rest opens, which would hold up its start.
    SceneLoadOptions sceneOptions{resources.dataPath("scenes"), {checkLockOverlayCodes}};
    std::string sceneError;
    // A baked scene tells what its first frame draws before it is read to the
    // end: the renderer prepares that while the rest loads.
    std::mutex firstLock;
    std::condition_variable firstTold;
    std::optional<FirstFrame> firstFrame;
    std::atomic<bool> loaded = false;
    sceneOptions.firstFrame = [&](FirstFrame first) {
        std::lock_guard lock(firstLock);
        firstFrame = std::move(first);
        firstTold.notify_one();
    };
    std::jthread loading([&] {
        sceneError = loadSceneFile(world, sceneOptions, options.scene);
        std::lock_guard lock(firstLock);
        loaded = true;
        firstTold.notify_one();
    });
    // The progress file opens beside the window too; the window takes the title
    // of the stored language once the file is open.
    std::jthread opening([&] { store = openPreferenceFile(prefsPath); });

    HostOptions hostOptions;
    hostOptions.headless = options.headless;
    hostOptions.picturesDir = options.pictures;
    hostOptions.iconPath = root + "/res/icon.png";
    hostOptions.title = "옷입히기";
    // The player's own progress keeps its window in the state folder; a progress
    // file given with --prefs (another player, a test) keeps its own beside it.
    if (!options.headless)
        hostOptions.windowStateFile =
            options.prefs.empty()
                ? defaultWindowStatePath()
                : prefsPath.substr(0, prefsPath.find_last_of('/') + 1) + "window.txt";
    host = Host::create(hostOptions, error);
    if (!host) {
        std::fprintf(stderr, "dressup: %s\n", error.c_str());
        return 1;
    }
    // Opening a library holds up the start of threads, so the sound library
    // opens once the window's threads are there.
    const bool sound = !options.headless && !options.mute;
    std::jthread soundLibrary;
    if (sound) soundLibrary = std::jthread(loadSoundLibrary);
    if (!adModeKnown) {
        std::fprintf(stderr, "dressup: --ads expects normal, fail-init, complete, skip, unknown, "
                             "fail-load or fail-show\n");
        return 2;
    }

    // Headless runs and --mute keep the sound state without a device.
    audio = openAudioDevice(sound);

    {
        std::unique_lock lock(firstLock);
        firstTold.wait(lock, [&] { return firstFrame || loaded.load(); });
    }
    if (firstFrame) host->renderer().prepare(*firstFrame);
    opening.join();
    std::string title = titleFor(store->getString("Trans", "kr"), hostOptions.title);
    if (title != hostOptions.title) host->setTitle(title);
    // The loading thread is done with the world then; its end is not waited
    // for. Meanwhile the first frame's pictures become textures as they are
    // decoded.
    Renderer& renderer = host->renderer();
    if (!spinFor(std::chrono::milliseconds(2), [&] {
            renderer.keepDecoded();
            return loaded.load();
        })) {
        std::unique_lock lock(firstLock);
        firstTold.wait(lock, [&] { return loaded.load(); });
    }
    sceneOptions.firstFrame = nullptr; // the scenes loaded later wake at once
    services.prefs = store.get();
    services.audio = audio.get();
    services.display = host.get();
    world.setServices(services);
    World::CurrentScope current(world);
    host->attach(world);
    ads.attach(world);
    ads.speakEnglish(englishChosen);
    host->setCaptureLeavesOut([&ads] { return ads.drawnObjects(); });

    world.setSceneSource([&](World& w, const std::string& name) {
        host->renderer().forgetTexts();
        return loadSceneFile(w, sceneOptions, name);
    });
    if (!sceneError.empty()) {
        std::fprintf(stderr, "dressup: %s\n", sceneError.c_str());
        return 1;
    }
    world.wakeScene(options.scene);
    tellStoreStatus(world, store->status());

    App app(world, *host);
    RunOptions run;
    run.script = options.script;
    run.headlessFrames = options.frames;
    run.benchLog = options.benchLog;
    if (!options.headless)
        run.beforeFrame = [&] {
            const std::string next = titleFor(world.prefs().getString("Trans", "kr"), title);
            if (next != title) host->setTitle(title = next);
        };
    run.onEscape = [&world] { pressBack(world); };
    run.adOutcome = [&ads](const std::string& text) -> std::string {
        AdOutcome outcome;
        if (!parseAdOutcome(text, outcome))
            return "unknown outcome \"" + text +
                   "\" (complete, skip, unknown, fail-load, fail-show)";
        ads.setNextOutcome(outcome);
        return "";
    };
    return app.run(run);
}

} // namespace dressup
