#pragma once
// History: the undo and redo buttons of the picture.
//
// Rules:
// - Undo() and Redo() step back and forth through the look's changes (the
//   keeper holds them); with nothing to undo or redo they do nothing.
// - Every frame the buttons in undobuttons and redobuttons show whether they
//   can act: a button that cannot is not interactable and drawn faded, its
//   label pale.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace dressup {

class History : public Component {
  public:
    std::vector<ObjectRef> undobuttons;
    std::vector<ObjectRef> redobuttons;

    void Undo();
    void Redo();

    void onUpdate() override;
};

void registerHistory(TypeRegistry& r);

} // namespace dressup
