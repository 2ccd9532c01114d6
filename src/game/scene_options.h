#pragma once
// How the game loads its scenes: the wardrobe's categories for the scene
// files' "category" repeats and lists, and the checks that the screen's data
// agrees with the catalogue.
#include <string>

#include "platform/scene/scene_loader.h"

namespace dressup {

// Each item of a category gives the scene its number and:
// - code: its item code (lockable categories only);
// - picture, thumb: the names of the sprite it dresses and of its button's
//   picture ("body/401", "thumb/body/401" for Wedding item 1);
// - open: the name of the category's dressing and thumbnail operation.
// Each category gives:
// - panel, items, pages; cos, back (on a cos panel or a back panel),
//   lockable, closable (its layer may be bare), sticker, paged (1 or 0);
// - category (its name), open, close (the taking off), page (the stem of its
//   pages' names), pagelabel, label (its tab's Korean labels), spritesfield,
//   overlaysfield, buttonsfield, thumbsfield (the names of its lists).
const SceneCategories& wardrobeCategories();

// The options of a load of the game's own scenes from the folder.
SceneLoadOptions gameSceneOptions(std::string scenesDir);

} // namespace dressup
