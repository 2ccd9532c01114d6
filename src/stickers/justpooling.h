#pragma once
// Justpooling: an object that hides itself a fixed time after it is shown.
//
// Rules:
// - Each time the component is enabled (its object is shown) it schedules Hide
//   after time seconds of game time, replacing any pending one; the wait does
//   not elapse while the time scale is 0.
// - Hide drops the pending Hide and deactivates the object. It also runs
//   whenever the component is disabled, for whatever reason, so hiding the
//   object early drops the pending Hide and showing it again starts a new one.
#include "platform/core/component.h"

namespace dressup {

class Justpooling : public Component {
  public:
    float time = 0;

    void Hide();

    void onEnable() override;
    void onDisable() override;
};

} // namespace dressup
