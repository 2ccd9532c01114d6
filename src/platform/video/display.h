#pragma once
// The screen: device requests and capturing the picture.
//
// Rules: the logical screen is 720 x 1280 whatever the window; a resolution
// request maps onto the portrait window (scaled to fit the desktop,
// letterboxed). Capturing draws the current frame into a PNG with the given
// objects (and their children) left out; it reports failure instead of throwing.
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/video/resources.h"

namespace dressup {

class Display {
  public:
    virtual ~Display() = default;
    virtual void keepAwake(bool awake) = 0;
    virtual void requestResolution(int width, int height, bool fullScreen) = 0;
    virtual bool capture(const std::string& pngPath, const std::vector<ObjectRef>& leaveOut,
                         std::string& error) = 0;
    // Starts decoding a picture at the size it will be drawn, so that showing it
    // later costs the frame nothing.
    virtual void prefetch(const Sprite& /*sprite*/, int /*width*/, int /*height*/) {}
    // The folder captures go to ($XDG_PICTURES_DIR or ~/Pictures, then dressup/).
    virtual std::string picturesFolder() const = 0;
};

} // namespace dressup
