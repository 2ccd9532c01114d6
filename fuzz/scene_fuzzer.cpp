// libFuzzer target: arbitrary bytes as a scene file.
//
// Each input is written as "fuzz.json" into a scenes folder of this process,
// beside a link to the game's "fight" parts so that includes reach real files,
// and loaded with loadSceneFile and the game's own component types and loading
// checks. Besides what the sanitizers catch, every input must end in one of:
// - the scene loads, or
// - one message that begins with the file it is about ("fuzz.json: ...",
//   "fight/tabs.json: ...") and says where and what (names from the file are
//   quoted as they are, line breaks and all), and an empty world.
// Anything else aborts, so libFuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "game/game_components.h"
#include "game/scene_options.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/preference_store.h"
#include "platform/texts/texts.h"
#include "platform/video/resources.h"

namespace {

namespace fs = std::filesystem;
using namespace dressup;

// The resources that sprite and sound names are checked against: the built
// res/ of $DRESSUP_ROOT, or of the folder the fuzz build was configured with.
std::string resourceRoot() {
    const char* root = std::getenv("DRESSUP_ROOT");
    return root && *root ? root : DRESSUP_FUZZ_ROOT;
}

struct Setup {
    fs::path folder;
    TypeRegistry registry;
    std::unique_ptr<PreferenceStore> prefs = makeMemoryStore();
    Resources resources{resourceRoot()};
    LanguageTexts texts;
    SceneLoadOptions options;

    Setup() {
        std::string pattern = (fs::temp_directory_path() / "dressup-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        fs::create_directory_symlink(fs::path(DRESSUP_SOURCE_DIR) / "data/scenes/fight",
                                     folder / "fight");
        if (!texts.load(std::string(DRESSUP_SOURCE_DIR) + "/data").empty()) std::abort();
        options = gameSceneOptions(folder.string());
        registerGameComponents(registry);
        // Missing sprites are expected by the thousand; the verdict is in the result.
        setLogSink([](std::string_view, std::string_view) {});
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "scene fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& s = setup();
    {
        std::ofstream out(s.folder / "fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Services services{s.prefs.get(), &s.resources};
    services.texts = &s.texts;
    World world(s.registry, services);
    const World::CurrentScope scope(world);
    const std::string error = loadSceneFile(world, s.options, "fuzz");
    if (error.empty()) return 0;

    const std::size_t colon = error.find(": ");
    if (colon == 0 || colon == std::string::npos || colon + 2 == error.size())
        fault("a rejection names no file or no reason", error);
    if (!world.allObjects().empty()) fault("a rejected scene left objects behind", error);
    return 0;
}
