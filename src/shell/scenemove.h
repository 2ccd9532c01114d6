#pragma once
// Scenemove: changing scenes, behind a "Loading..." message or at once.
//
// Rules:
// - Ascenemove shows "Loading..." on the message panel, puts game time back to
//   normal speed (so a game stopped by an advertisement cannot hold the change
//   back) and loads the scene 0.3 s of game time later. A second call within
//   that time replaces the first: only the last name is loaded, 0.3 s after
//   the last call.
// - Errormove loads at once: no message, the time scale untouched, a pending
//   delayed change left to end with the scene.
// - Scene names are passed on without any test; the scene loader reports a name
//   that names no scene.
// - Showing a message sets the text, then switches the panel off and on again
//   so its appearance starts anew.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

class Text;

class Scenemove : public Component {
  public:
    // The scene the pending delayed change loads.
    std::string name;
    ObjectRef Custompanel;
    Ref<Text> Custompaneltext;

    void Ascenemove(const std::string& scenename);
    void Errormove(const std::string& scenename);
    void Scenego();
    void Custompanelopen(const std::string& custom);
};

} // namespace dressup
