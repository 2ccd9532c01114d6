// dressup_micro: micro-benchmarks of the operations a player waits for.
//
// Every benchmark runs on the real dress-up screen: the scene "fight" from
// data/scenes, the built pictures of the build folder, and the game's own
// preference store on an SQLite file in a fresh temporary folder (so a write is
// the durable write the game makes). Drawing uses the headless host's
// software renderer on a 720 x 1280 surface.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dressup/allbuttonimage.h"
#include "dressup/allcosclick.h"
#include "game/game_components.h"
#include "game/scene_options.h"
#include "looks/look_keeper.h"
#include "looks/look_store.h"
#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/preference_store.h"
#include "platform/texts/texts.h"
#include "platform/video/renderer.h"
#include "platform/video/resources.h"
#include "state/data_controller.h"
#include "unlock/adsmanager.h"
#include "unlock/lockopen.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

// The screen after its first frame, on a progress file of its own.
class Screen {
  public:
    Screen() : options_{gameSceneOptions(std::string(DRESSUP_SOURCE_DIR) + "/data/scenes")} {
        if (const std::string error = texts_.load(std::string(DRESSUP_SOURCE_DIR) + "/data");
            !error.empty()) {
            logLine("micro", "cannot load the texts: " + error);
            std::abort();
        }
        char pattern[] = "/tmp/dressup-micro-XXXXXX";
        folder_ = mkdtemp(pattern) ? pattern : "/tmp";
        store_ = openPreferenceFile(folder_ + "/prefs.sqlite3");
        registerGameComponents(registry_);
        Services services{store_.get(), &resources_};
        services.texts = &texts_;
        world_ = std::make_unique<World>(registry_, services);
        scope_ = std::make_unique<World::CurrentScope>(*world_);
        world_->setSceneSource(
            [this](World& w, const std::string& name) { return loadSceneFile(w, options_, name); });
        if (const std::string error = world_->loadScene("fight"); !error.empty()) {
            logLine("micro", "cannot load fight: " + error);
            std::abort();
        }
        step();
    }
    ~Screen() {
        scope_.reset();
        world_.reset();
        store_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    void step() { world_->step(1.0f / 60, {}); }
    World& world() { return *world_; }
    const std::string& folder() const { return folder_; }
    PreferenceStore& prefs() { return *store_; }
    template <class T> T& component() {
        T* c = world_->findComponent<T>();
        if (!c) std::abort();
        return *c;
    }

  private:
    std::string folder_;
    TypeRegistry registry_;
    std::unique_ptr<PreferenceStore> store_;
    Resources resources_{DRESSUP_BINARY_DIR};
    LanguageTexts texts_;
    SceneLoadOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<World::CurrentScope> scope_;
};

// The headless host's drawing target.
class Offscreen {
  public:
    explicit Offscreen(std::size_t cacheBytes) {
        SDL_Init(0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<Renderer>(sdl_, cacheBytes, 0);
    }
    ~Offscreen() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    void draw(const World& world) {
        renderer_->draw(world, {}, true);
        SDL_RenderPresent(sdl_);
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// Hedlockopen over the 160 head flags, half of them unlocked.
void LockRoutine160Flags(benchmark::State& state) {
    Screen screen;
    PreferenceStore& prefs = screen.world().prefs();
    for (int n = 1; n <= 160; n += 2)
        prefs.setInt("Head" + std::to_string(n), 1);
    Lockopen& locks = screen.component<Lockopen>();
    for (auto _ : state)
        locks.refresh(CostumeCategory::Head);
}
BENCHMARK(LockRoutine160Flags)->Unit(benchmark::kMicrosecond);

// The dress locks when another program has put a 10 MB text under one of
// their flags: the value reads as absent and must not cost every read.
void LockRoutineBesideA10MBValue(benchmark::State& state) {
    Screen screen;
    sqlite3* other = nullptr;
    sqlite3_open((screen.folder() + "/prefs.sqlite3").c_str(), &other);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(other, "INSERT OR REPLACE INTO prefs VALUES('Body88', ?1)", -1, &insert,
                       nullptr);
    const std::string huge(10'000'000, 'x');
    sqlite3_bind_text(insert, 1, huge.data(), int(huge.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("the value was not written");
    sqlite3_finalize(insert);
    sqlite3_close(other);
    Lockopen& locks = screen.component<Lockopen>();
    for (auto _ : state)
        locks.refresh(CostumeCategory::Dress);
}
BENCHMARK(LockRoutineBesideA10MBValue)->Unit(benchmark::kMicrosecond);

// A look change as the frame's end keeps it: the screen's look read, written
// durably to the looks' table of the progress file (committed and copied into
// the file itself) and made a step of the history. Each change puts another
// head on, so every one writes.
void LookChangeWithDurableWrite(benchmark::State& state) {
    Screen screen;
    const std::unique_ptr<LookStore> looks =
        openLookFile(screen.folder() + "/prefs.sqlite3", screen.prefs());
    LookKeeper keeper(*looks);
    keeper.afterFrame(screen.world()); // the screen seen: its kept look put back
    Allcosclick& outfit = screen.component<Allcosclick>();
    int n = 0;
    for (auto _ : state) {
        outfit.dress(CostumeCategory::Head, 1 + n);
        keeper.afterFrame(screen.world());
        n = (n + 1) % 40;
    }
}
BENCHMARK(LookChangeWithDurableWrite)->Unit(benchmark::kMicrosecond);

// A rewarded unlock as the advertisement's end runs it: the durable write of
// the flag (committed and copied into the file itself), the category's lock
// routine and the message. Each time the flag is locked again beforehand, out
// of the timing, so that every unlock writes.
void CheckopenWithDurableWrite(benchmark::State& state) {
    Screen screen;
    Adsmanager& ads = screen.component<Adsmanager>();
    PreferenceStore& prefs = screen.world().prefs();
    int n = 0;
    for (auto _ : state) {
        ads.Checkopen(41 + n); // the locked heads, 41-160
        state.PauseTiming();
        prefs.setInt("Head" + std::to_string(41 + n), 0);
        n = (n + 1) % 120;
        state.ResumeTiming();
    }
}
BENCHMARK(CheckopenWithDurableWrite)->Unit(benchmark::kMicrosecond);

void InstanceOfSettings(benchmark::State& state) {
    Screen screen;
    for (auto _ : state)
        benchmark::DoNotOptimize(&DataController::Instance());
}
BENCHMARK(InstanceOfSettings);

// The pictures of the dress category (160 buttons, with Head the largest).
void FillLargestCategoryPictures(benchmark::State& state) {
    Screen screen;
    Allbuttonimage& pictures = screen.component<Allbuttonimage>();
    for (auto _ : state)
        pictures.fill(CostumeCategory::Dress);
}
BENCHMARK(FillLargestCategoryPictures)->Unit(benchmark::kMicrosecond);

// The dressing screen read from its scene files, as the game starts with it.
void LoadSceneFight(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        if (!screen.world().loadScene("fight").empty()) state.SkipWithError("fight did not load");
        screen.step();
    }
}
BENCHMARK(LoadSceneFight)->Unit(benchmark::kMillisecond);

// A dress that was not drawn before: the dressing operation and the frame that
// decodes and shows it (a small picture cache keeps every dress new).
void ShowNewBodyItem(benchmark::State& state) {
    Screen screen;
    Offscreen offscreen(8u << 20);
    Allcosclick& outfit = screen.component<Allcosclick>();
    offscreen.draw(screen.world());
    int n = 0;
    for (auto _ : state) {
        outfit.dress(CostumeCategory::Dress, 1 + n);
        n = (n + 1) % 160;
        screen.step();
        offscreen.draw(screen.world());
    }
}
BENCHMARK(ShowNewBodyItem)->Unit(benchmark::kMillisecond);

// For comparison: a frame of the start screen that decodes nothing.
void FrameOfStartScreen(benchmark::State& state) {
    Screen screen;
    Offscreen offscreen(96u << 20);
    offscreen.draw(screen.world());
    for (auto _ : state) {
        screen.step();
        offscreen.draw(screen.world());
    }
}
BENCHMARK(FrameOfStartScreen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dressup

BENCHMARK_MAIN();
