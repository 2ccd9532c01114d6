#pragma once
// The game put together in one place: the progress store and the looks kept in
// it, sound, the advertising service, the host (a window, an offscreen surface
// or none), every component, the world and its first scene. The executable,
// the reliability rig and the test fixtures all build it here, so that what
// one of them has (the Escape key, undo and redo, what a capture leaves out,
// the advertisement's language, what the player is told about saving) the
// others have too.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/save_notice.h"
#include "looks/look_keeper.h"
#include "looks/look_store.h"
#include "platform/ads/simulated_ads.h"
#include "platform/audio/audio.h"
#include "platform/core/app.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/preference_store.h"
#include "platform/texts/texts.h"
#include "platform/video/host.h"
#include "platform/video/resources.h"

namespace dressup {

struct GameOptions {
    bool headless = false;
    bool mute = false;
    std::string prefs; // empty: the default progress file
    std::string scene = "fight";
    std::string script;
    std::string ads = "normal";
    std::string pictures;
    std::string root;
    std::int64_t frames = 1;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string open;     // a captured picture whose look is put on at start
    std::string benchLog; // frame times and time to the first frame, for the benchmarks
};

// What the game draws on: a window (a page's canvas in a browser), an
// offscreen 720 x 1280 surface, or nothing at all (a test's world).
enum class HostKind { window, offscreen, none };

// Where progress is kept: in memory only; in a file at the game's own place
// (the default path, or one standing in for it), which is the game's even when
// damaged; or in a file the player named, which must show it is the game's.
enum class StoreKind { memory, gameFile, namedFile };

// What a caller lends the game in place of its own parts (a test's store it
// keeps across two games, a recording screen, its own advertising service),
// and the copy through which the preferences in the progress file outlive the
// game, in place of a page's storage. A lent part outlives the game.
struct GameParts {
    PreferenceStore* store = nullptr;
    AudioDevice* audio = nullptr;
    Display* display = nullptr;
    AdService* ads = nullptr;
    bool advertising = true; // false: the world has no advertising service
    DurableCopy copy = {};
    const LanguageTexts* texts = nullptr; // in place of the languages of the root's data
};

class Game;

// Why a game could not be built: a bad option, a window or host that would not
// open, languages or a first scene that cannot be built.
enum class BuildFailure { none, options, host, scene };

struct GameBuild {
    std::unique_ptr<Game> game;
    BuildFailure failure = BuildFailure::none;
    std::string error;
};

// Builds the game and wakes the scene options.scene in it (an empty name
// wakes none, for a caller that loads scenes of its own).
GameBuild buildGame(const GameOptions& options, HostKind hostKind, StoreKind storeKind,
                    GameParts parts = {});

// Everything the game's frames reach, held together on the heap: in a page the
// browser calls each frame after the start has returned, and the game lives
// on until the last. Each part is declared after what it reaches, so that it is
// gone first: the stores, the look keeper, the host and the sound outlive the
// world, whose ending handlers may still reach them.
class Game {
  public:
    Game(const std::string& root, AdRunMode adMode, std::uint64_t seed);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    World& world() { return world_; }
    PreferenceStore& prefs() { return *services_.prefs; }
    LookKeeper& looks() { return *keeper_; }
    LookStore& lookStore() { return *lookStore_; }
    SimulatedAdService& ads() { return ads_; }
    Resources& resources() { return resources_; }
    const LanguageTexts& texts() const { return *services_.texts; }
    TypeRegistry& registry() { return registry_; }
    Host* host() { return host_.get(); }
    const SceneLoadOptions& sceneOptions() const { return sceneOptions_; }

    // The frame loop's handlers: the Escape key, undo and redo, a dropped
    // picture, the script's advertisement outcomes, what is told about saving
    // and the window's title before every frame.
    RunOptions runOptions(const GameOptions& options);
    // The frame loop and script driver on this game's host (made at the first call).
    App& app();
    // Runs the frames on this host: until the game ends, or, in a page, handed
    // to the browser. Returns the process exit code.
    static int run(std::unique_ptr<Game> game, const RunOptions& run);

  private:
    friend GameBuild buildGame(const GameOptions&, HostKind, StoreKind, GameParts);

    Resources resources_;
    LanguageTexts texts_;
    SimulatedAdService ads_;
    TypeRegistry registry_;
    Random random_;
    SceneLoadOptions sceneOptions_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<LookStore> lookStore_;
    std::optional<LookKeeper> keeper_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<AudioDevice> audio_;
    Services services_{.resources = &resources_, .random = &random_, .texts = &texts_};
    World world_{registry_, services_};
    std::optional<World::CurrentScope> current_;
    std::optional<SaveNotice> saveNotice_;
    std::string title_;
    std::string font_; // the family the texts are drawn in
    std::optional<App> app_;
};

} // namespace dressup
