#pragma once
// A packaged picture decoded at the size it is drawn.
#include <SDL.h>

#include <string>

#include "platform/video/resources.h"

namespace dressup {

// A picture decoded at its drawn size, its clear borders cut (crop).
struct DecodedPicture {
    SDL_Surface* surface = nullptr;
    SDL_Rect crop{};
    bool opaque = false;
    std::string problem; // without a surface: why, naming the file
};

// Decodes a picture at the size its canvas is drawn (w x h), with its clear
// borders cut; a file that holds only a part of its canvas is placed where that
// part lies. A file that does not decode gives no surface and the problem. It
// touches no renderer, so it runs on decoding threads too.
DecodedPicture decodePicture(const SpriteAsset& asset, int w, int h);

} // namespace dressup
