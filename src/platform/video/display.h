#pragma once
// The screen: device requests and capturing the picture.
//
// Rules: the logical screen is 720 x 1280 whatever the window; a resolution
// request maps onto the portrait window (scaled to fit the desktop,
// letterboxed). Capturing draws the current frame into a PNG with the given
// objects (and their children) left out, in a new file of the pictures folder
// (platform/system/written_file.h: never over another file, never through a
// link); it reports failure instead of throwing.
#include <functional>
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
    // Adds to a picture's PNG bytes before they are written (a chunk, say).
    using PngAddition = std::function<void(std::string& png)>;
    // Writes the picture as NAME.png in picturesFolder() (NAME-2.png, ... when
    // taken) and returns the path written; empty with error.
    virtual std::string capture(const std::string& name, const std::vector<ObjectRef>& leaveOut,
                                const PngAddition& addition, std::string& error) = 0;
    // Starts decoding a picture at the size it will be drawn, so that showing it
    // later costs the frame nothing.
    virtual void prefetch(const Sprite& /*sprite*/, int /*width*/, int /*height*/) {}
    // The folder captures go to ($XDG_PICTURES_DIR or ~/Pictures, then dressup/).
    virtual std::string picturesFolder() const = 0;
    // Asks the player for a picture to open (a phone's gallery); the chosen
    // file arrives later as a file dropped on the screen. False where there is
    // no picker to ask: a picture is dropped on the window instead.
    virtual bool pickPicture() { return false; }
};

} // namespace dressup
