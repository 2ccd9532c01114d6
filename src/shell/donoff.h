#pragma once
// Donoff: the device screen of a starting scene.
//
// Rules: before the first frame the display is kept awake and 720 x 1280 full
// screen is requested; the display maps that onto the portrait window. With no
// display (tests, tools) nothing is asked.
#include "platform/core/component.h"

namespace dressup {

class Donoff : public Component {
  public:
    void onStart() override;
};

} // namespace dressup
