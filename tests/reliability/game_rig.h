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

#include "game/game.h"

namespace dressup::reliability {

class GameRig {
  public:
    // Opens `prefsPath` and loads the scene "fight"; error() says why it could not.
    // What the player is told about saving comes as in the game, before every frame.
    // A durable copy, when given, is the file's as a page's storage is.
    GameRig(const std::string& prefsPath, std::uint64_t seed, DurableCopy copy = {});

    const std::string& error() const { return error_; }
    // Runs script lines; returns "" or the driver's error naming the line.
    std::string run(std::string_view script);

    World& world() { return game_->world(); }
    PreferenceStore& store() { return game_->prefs(); }
    SimulatedAdService& ads() { return game_->ads(); }
    LookKeeper& looks() { return game_->looks(); }
    LookStore& lookStore() { return game_->lookStore(); }

  private:
    std::unique_ptr<Game> game_;
    RunOptions options_;
    std::string error_;
};

// What the message panel of the scene's Adsmanager says ("" without one).
std::string panelText(World& world);

} // namespace dressup::reliability
