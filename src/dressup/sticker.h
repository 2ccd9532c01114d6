#pragma once
// Sticker: places a sticker on the picture.
//
// Rules: the sticker number is written to the Sticker setting first, then the
// template skick is copied (at its own position, no parent); the copy reads the
// setting as it comes alive and shows that picture. Every call adds a sticker.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

class Sticker : public Component {
  public:
    ObjectRef skick;

    void Stickeropen(std::int32_t count);
};

} // namespace dressup
