#pragma once
// The whole game in this process, put together as `dressup --headless` does it
// (the progress file, the simulated advertising service, the offscreen host,
// the looks kept in the same file, every component, the scene "fight"), and driven by script lines
// through the script driver, one command at a time, so a test can look at the world and the store
// between any two.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/save_notice.h"
#include "looks/look_keeper.h"
#include "looks/look_store.h"
#include "platform/ads/simulated_ads.h"
#include "platform/audio/audio.h"
#include "platform/core/app.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/store/preference_store.h"
#include "platform/video/host.h"
#include "platform/video/resources.h"

namespace dressup::reliability {

class GameRig {
  public:
    // Opens `prefsPath` and loads the scene "fight"; error() says why it could not.
    // What the player is told about saving comes as in the game, before every frame.
    // A durable copy, when given, is the file's as a page's storage is.
    GameRig(const std::string& prefsPath, std::uint64_t seed, DurableCopy copy = {});
    ~GameRig();

    const std::string& error() const { return error_; }
    // Runs script lines; returns "" or the driver's error naming the line.
    std::string run(std::string_view script);

    World& world() { return *world_; }
    PreferenceStore& store() { return *store_; }
    SimulatedAdService& ads() { return ads_; }
    LookKeeper& looks() { return *keeper_; }
    LookStore& lookStore() { return *lookStore_; }

  private:
    Resources resources_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<Host> host_;
    SimulatedAdService ads_;
    TypeRegistry registry_;
    Random random_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<LookStore> lookStore_;
    std::unique_ptr<LookKeeper> keeper_;
    std::unique_ptr<World> world_;
    std::unique_ptr<World::CurrentScope> current_;
    std::unique_ptr<SaveNotice> saveNotice_;
    std::unique_ptr<App> app_;
    RunOptions options_;
    std::string error_;
};

// What the message panel of the scene's Adsmanager says ("" without one).
std::string panelText(World& world);

} // namespace dressup::reliability
