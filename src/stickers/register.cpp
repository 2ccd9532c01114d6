/*
 * Ties the names of the sticker components, their fields and their routines to the C++ members
 * behind them. Most are written out one by one; the pools' names are built in a loop from the
 * table of stems.
 */
#include <string>

#include "platform/core/field_codecs.h"
#include "stickers/dragon.h"
#include "stickers/justpooling.h"
#include "stickers/justtouch.h"
#include "stickers/pooling.h"
#include "stickers/register.h"
#include "stickers/stickerhand.h"
#include "stickers/stickerhandle.h"
#include "stickers/trashclose.h"

namespace dressup {

void registerStickerComponents(TypeRegistry& r) {
    // The resting order, the picture number and the pinch mark get no name here: they stay private
    // to the running sticker.
    r.add<Dragon>("Dragon")
        .field("changesticker", &Dragon::changesticker)
        .field("Trashtong", &Dragon::Trashtong)
        .field("tra", &Dragon::tra)
        .field("destroyon", &Dragon::destroyon)

        .op("Delay", &Dragon::Delay);

    r.add<Trashclose>("Trashclose");
    r.add<Stickerhand>("Stickerhand")
        .field("below", &Stickerhand::below)
        .field("turnhandle", &Stickerhand::turnhandle)
        .field("mirrorhandle", &Stickerhand::mirrorhandle);
    r.add<Stickerhandle>("Stickerhandle").field("kind", &Stickerhandle::kind);

    r.add<Justtouch>("Justtouch")
        .field("tagetimage", &Justtouch::tagetimage)
        .field("mouseposition", &Justtouch::mouseposition)
        .field("camera", &Justtouch::camera);

    r.add<Justpooling>("Justpooling")
        .field("time", &Justpooling::time)
        .op("Hide", &Justpooling::Hide);

    auto pooling = r.add<Pooling>("Pooling");
    for (std::size_t i = 0; i < kPoolCount; ++i) {
        const std::string stem(kPoolStems[i]);
        // Stem and members are paired by index alone, so both tables must keep one order: i = 0
        // binds Hiteffectob, Hiteffectlist and Hiteffectgo.
        const Pooling::Members& m = Pooling::members()[i];
        pooling.field(stem + "ob", m.ob).field(stem + "list", m.list).op(stem + "go", m.go);
    }
}

} // namespace dressup
