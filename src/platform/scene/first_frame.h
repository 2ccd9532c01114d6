#pragma once
// What a scene's first frame draws, told before the scene is ready: the
// pictures of its world sprites, which the frame waits for, and its labels.
// A baked scene keeps it (baked_scene.h), so that the renderer can decode and
// render them while the rest of the scene still loads.
//
// Rules:
// - It is a guess made before the scene wakes: a handler that changes a label
//   or a sprite as the scene starts leaves a guess unused, never a wrong frame.
// - Pictures are at the size the frame draws them; labels at the width of
//   their widgets.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/video/resources.h"

namespace dressup {

class World;

struct FirstPicture {
    Sprite sprite;
    int width = 0, height = 0;
};

struct FirstText {
    std::string text;
    int size = 0;
    bool bold = false;
    Color color;
    std::string align;
    int width = 0;
};

struct FirstFrame {
    std::vector<FirstPicture> pictures;
    std::vector<FirstText> texts;
};

// The side a world sprite's picture is drawn at, scaled.
inline int drawnSide(int side, float scale) {
    return std::max(1, int(std::lround(side * scale)));
}

// The first frame of a loaded world that is not yet awake.
FirstFrame firstFrameOf(const World& world);

} // namespace dressup
