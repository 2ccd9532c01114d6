#pragma once
// The game's frame on the page's canvas at the size the canvas is shown, in
// the device's pixels (the page tells it: tools/web/page/page.js): the game
// scales its own picture (platform/video/frame_scaler.h), so that no browser
// shrinks or enlarges it, and labels stay whole at any size. The logical
// screen stays 720 x 1280: pointers, shots and captures are in its pixels.
#include <SDL.h>

#include <vector>

#include "platform/video/frame_scaler.h"

namespace dressup {

class PageCanvas {
  public:
    // Puts on the canvas the places of the frame drawn again since the last
    // call; all of it when the canvas is shown at another size than before.
    void show(const SDL_Surface& frame, const std::vector<SDL_Rect>& drawn);

  private:
    FrameScaler scaler_;
};

} // namespace dressup
