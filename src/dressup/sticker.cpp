/*
 * Stores the chosen number in shared state, then copies the template, logging when the copy comes
 * back empty.
 */
#include "dressup/sticker.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

void Sticker::Stickeropen(std::int32_t count) {
    DataController::Instance().setSticker(count);
    if (world().instantiate(skick).empty()) logLine("sticker", "no sticker template to copy");
}

} // namespace dressup
