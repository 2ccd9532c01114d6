#pragma once
// The loading check of the screen's wardrobe lists against the catalogue.
//
// Rules:
// - Allcosclick's sprite list of every worn category holds exactly the
//   category's items, item n dressing the catalogue's picture of item n; each
//   lock overlay list of a lockable category holds exactly one overlay per item.
// - Allbuttonimage's picture list of every category holds exactly its items'
//   button pictures, and its button list exactly one button per item, button
//   n calling the category's dressing operation with n.
// - Only the screen's own components are checked (not templates); a scene
//   without them passes. Codes of the lock overlays: overlay_check.h.
#include <string>

namespace dressup {

class World;

// "" when the lists agree with the catalogue, else a message naming the
// component's object, the field, the item and what the catalogue has there.
std::string checkWardrobeLists(const World& world);

} // namespace dressup
