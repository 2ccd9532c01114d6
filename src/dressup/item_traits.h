#pragma once
// What the build lists about wardrobe items besides their pictures: for each
// head its skin tone and hair colour, for each back hair its hair colour
// (res/traits/<group>.txt, written by the art tool from the recipes).
//
//   # name axis option colour
//   head/12 skin umber #74472f
//
// Rules:
// - A line that does not read is skipped with one log line naming the file and
//   the line; a missing file gives an empty table (logged), never a failure.
// - Colours are opaque.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/math.h"

namespace dressup {

struct ItemTrait {
    std::string option; // e.g. "umber"
    Color color;
};

class ItemTraits {
  public:
    // Reads resDir/traits/<group>.txt.
    static ItemTraits read(const std::string& resDir, const std::string& group);
    // The item's trait on `axis`; nullptr when it has none.
    const ItemTrait* find(std::string_view item, std::string_view axis) const;
    std::size_t size() const { return traits_.size(); }

  private:
    std::unordered_map<std::string, ItemTrait> traits_; // by "name axis"
};

} // namespace dressup
