// dressup_bake: bakes a scene at build time (src/platform/scene/baked_scene.h).
//
//   dressup_bake ROOT SCENES_DIR NAME OUT
//
// Loads SCENES_DIR/NAME.json with the game's components and checks, with the
// pictures and sounds under ROOT/res, writes the baked scene to OUT and reads
// it back: a bake that would not read fails the build instead of the game's
// start.
#include <cstdio>
#include <string>

#include "game/game_components.h"
#include "platform/scene/baked_scene.h"
#include "platform/core/registry.h"
#include "platform/video/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/core/world.h"
#include "unlock/overlay_check.h"

using namespace dressup;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: dressup_bake ROOT SCENES_DIR NAME OUT\n");
        return 2;
    }
    const std::string root = argv[1], scenes = argv[2], name = argv[3], out = argv[4];
    TypeRegistry registry;
    registerGameComponents(registry);
    Resources resources(root);

    SceneRecord record;
    SceneLoadOptions options{scenes, {checkLockOverlayCodes}, &record, false};
    World world(registry, Services{nullptr, &resources});
    if (const std::string e = loadSceneFile(world, options, name); !e.empty()) {
        std::fprintf(stderr, "dressup_bake: %s\n", e.c_str());
        return 1;
    }
    if (const std::string e = writeBakedScene(world, record, scenes, out); !e.empty()) {
        std::fprintf(stderr, "dressup_bake: %s\n", e.c_str());
        return 1;
    }
    World again(registry, Services{nullptr, &resources});
    if (const std::string e = readBakedScene(again, scenes, out); !e.empty()) {
        std::fprintf(stderr, "dressup_bake: %s does not read back: %s\n", out.c_str(), e.c_str());
        std::remove(out.c_str());
        return 1;
    }
    return 0;
}
