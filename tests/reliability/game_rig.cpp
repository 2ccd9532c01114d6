/*
 * Builds the game's services, host and world inside the test process, loads the scene "fight" and
 * runs script text against it. The constructor makes the services first, hands them to the world
 * as plain pointers, attaches host, advertisements and look keeper to that world, and then loads
 * the scene. run() drives the App with options_, whose callbacks lead back to the save notice, the
 * look keeper and the advertising service, so the rig has to stay in place while a script runs.
 */
#include "game_rig.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "game/game_components.h"
#include "game/scene_options.h"
#include "platform/scene/scene_loader.h"
#include "platform/script/script.h"
#include "unlock/adsmanager.h"

namespace dressup::reliability {

GameRig::GameRig(const std::string& prefsPath, std::uint64_t seed, DurableCopy copy)
    : resources_(DRESSUP_BINARY_DIR),
      store_(openPreferenceFile(prefsPath, PrefsPath::gameFolder, std::move(copy))), random_(seed),
      audio_(openAudioDevice(false)), lookStore_(openLookFile(prefsPath)),
      keeper_(std::make_unique<LookKeeper>(*lookStore_)) {
    HostOptions hostOptions;
    hostOptions.headless = true;
    // Captures go beside the progress file, into the test's own folder.
    hostOptions.picturesDir =
        (std::filesystem::path(prefsPath).parent_path() / "pictures").string();
    host_ = Host::create(hostOptions, error_);
    // From here world_ and app_ stay null, so error() has to be checked before run() or world() is
    // used.
    if (!host_) return;
    registerGameComponents(registry_);
    Services services;
    services.prefs = store_.get();
    services.audio = audio_.get();
    services.resources = &resources_;
    services.display = host_.get();
    services.random = &random_;
    services.ads = &ads_;
    services.looks = keeper_.get();
    world_ = std::make_unique<World>(registry_, services);
    current_ = std::make_unique<World::CurrentScope>(*world_);
    host_->attach(*world_);
    ads_.attach(*world_);
    keeper_->attach(*world_);
    world_->setSceneSource([this](World& w, const std::string& name) {
        host_->renderer().forgetTexts();
        const SceneLoadOptions options = gameSceneOptions(resources_.dataPath("scenes"));
        return loadSceneFile(w, options, name);
    });
    error_ = world_->loadScene("fight");
    saveNotice_ = std::make_unique<SaveNotice>(*world_, store_->status());
    // The start is reported here, before a script has driven a frame; later notices come through
    // beforeFrame.
    saveNotice_->tellAtStart();
    options_.beforeFrame = [this] { saveNotice_->beforeFrame(); };
    app_ = std::make_unique<App>(*world_, *host_);
    options_.onShortcut = [this](const std::string& shortcut) {
        if (shortcut == "undo") keeper_->undo(*world_);
        if (shortcut == "redo") keeper_->redo(*world_);
    };
    // A returned text is an error for the script driver, and "" means accepted. The outcome is
    // stored for a coming advertisement, so a script names it before asking for one.
    options_.adOutcome = [this](const std::string& text) -> std::string {
        AdOutcome outcome;
        if (!parseAdOutcome(text, outcome)) return "unknown outcome \"" + text + "\"";
        ads_.setNextOutcome(outcome);
        return "";
    };
}

GameRig::~GameRig() {
    // The world goes before the service and the host it draws with.
    app_.reset();
    // The notice and the scope were both built on *world_, so they go before it.
    saveNotice_.reset();
    current_.reset();
    world_.reset();
}

// The whole script is parsed before a command runs, so a line that does not parse leaves the world
// as it was.
std::string GameRig::run(std::string_view script) {
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(script, commands, error)) return error;
    return app_->runScript(commands, options_);
}

std::string panelText(World& world) {
    // The text is reached through the manager's own reference rather than by object name; a
    // missing manager or text gives "".
    const Adsmanager* manager = world.findComponent<Adsmanager>();
    const Text* text = manager ? world.get(manager->Custompaneltext) : nullptr;
    return text ? text->text.str() : "";
}

} // namespace dressup::reliability
