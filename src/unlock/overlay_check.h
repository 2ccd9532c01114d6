#pragma once
// The loading check of the lock overlays' codes.
//
// Rules:
// - Every lock overlay that the scene gives a lockable category (element n - 1
//   of the category's overlay list in Allcosclick covers item n) must carry, on
//   itself or a child, a button that calls Ads.LoadRewardedAd with exactly the
//   item code of item n; a call with any other code, or none at all, rejects
//   the scene.
// - Empty elements are not checked; a scene without Allcosclick passes.
#include <string>

namespace dressup {

class World;

// "" when every overlay asks for its own item, else a message naming the
// overlay object, its category, its item and the wrong code.
std::string checkLockOverlayCodes(const World& world);

} // namespace dressup
