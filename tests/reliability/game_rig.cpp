/*
 * Builds the whole game in this process through buildGame and drives it with parsed script text.
 * The constructor leaves either a game or an error text, so a caller reads error() first: run and
 * the accessors use the game without checking for it. The run options settled at construction
 * serve every later script.
 */
#include "game_rig.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "platform/script/script.h"
#include "unlock/adsmanager.h"

namespace dressup::reliability {

GameRig::GameRig(const std::string& prefsPath, std::uint64_t seed, DurableCopy copy) {
    GameOptions options;
    options.headless = true;
    options.root = DRESSUP_BINARY_DIR;
    options.prefs = prefsPath;
    options.seed = seed;
    options.seedGiven = true;
    // Captures go beside the progress file, into the test's own folder.
    options.pictures = (std::filesystem::path(prefsPath).parent_path() / "pictures").string();
    // The file stands in for the player's own, at the game's place.
    GameBuild built =
        buildGame(options, HostKind::offscreen, StoreKind::gameFile, {.copy = std::move(copy)});
    error_ = built.error;
    game_ = std::move(built.game);
    // With no game built, options_ keeps its defaults.
    if (game_) options_ = game_->runOptions(options);
}

std::string GameRig::run(std::string_view script) {
    std::vector<ScriptCommand> commands;
    std::string error;
    // Text that does not parse is refused whole, before its first command runs.
    if (!parseScript(script, commands, error)) return error;
    return game_->app().runScript(commands, options_);
}

std::string panelText(World& world) {
    const Adsmanager* manager = world.findComponent<Adsmanager>();
    const Text* text = manager ? world.get(manager->Custompaneltext) : nullptr;
    return text ? text->text.str() : "";
}

} // namespace dressup::reliability
