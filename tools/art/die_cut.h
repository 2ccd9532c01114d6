#pragma once
// Stickers: a picture with a white die-cut rim round its silhouette and a soft
// shadow under it, so it reads as a sticker on any background, and its button
// picture, the sticker on the card.
#include "svg_render.h"

namespace dressup::art {

// `art` with a white rim `radius` pixels wide round what it draws, and its shadow.
Surface dieCut(cairo_surface_t* art, int radius);
// The 128 x 128 button picture of a sticker.
Surface stickerButton(cairo_surface_t* sticker);

} // namespace dressup::art
