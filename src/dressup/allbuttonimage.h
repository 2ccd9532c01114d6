#pragma once
// Allbuttonimage: the pictures on the item buttons of each category.
//
// Rules:
// - Each category has a button list (a field ending in "ob") and a picture list
//   (ending in "change"; the magic girl's is magicgrilchange), both in item
//   order: element n - 1 belongs to item n.
// - Filling a category sets the image of button i to picture i for every picture
//   of the list; the picture list bounds the loop, so buttons beyond it keep
//   their scene image. A missing button or image is skipped with a log line.
// - The screen fills a category each time it opens that category's panel, just
//   before the lock overlays are refreshed; nothing is filled before that.
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "platform/video/resources.h"
#include "state/catalogue.h"

namespace dressup {

class Allbuttonimage : public Component {
  public:
    // Each category's buttons (Headob, ...) and their pictures (Headchange,
    // ..., magicgrilchange), by catalogue order.
    std::array<std::vector<ObjectRef>, kCategoryCount> ob;
    std::array<std::vector<Sprite>, kCategoryCount> change;

    // The operation the screen calls as it opens the category's panel.
    void fill(CostumeCategory c);
};

void registerAllbuttonimage(TypeRegistry& r);

} // namespace dressup
