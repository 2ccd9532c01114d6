#pragma once
// Soundmanager: the music switch, the button-sound switch and the click.
//
// Rules:
// - The switches are the settings Soundback (music) and Soundeffect (button
//   sounds): 1 on, 0 off, read afresh by every operation; the component keeps
//   no state of its own.
// - A press moves a switch from 1 to 0 or from 0 to 1 and nothing else: any
//   other stored value stays as it is, and so does its icon.
// - An icon shows "soundon" for 1 and "soundoff" for 0, loaded from the
//   resources on every refresh; a missing picture leaves the image empty.
// - The music plays only while Soundback is 1 and the click sounds only while
//   Soundeffect is 1.
// - Before the first frame: the music, then the music icon (which ends with the
//   music once more), then the button-sound icon.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace dressup {

class AudioSource;

class Soundmanager : public Component {
  public:
    Ref<AudioSource> background;
    ObjectRef backgroundimage;
    ObjectRef effectimage;
    Ref<AudioSource> Button;

    void Backgroundon();
    void Effecton();
    void Soundimageopen();
    void Soundeffectimageopen();
    void Backsound();
    void Buttonsound();

    void onStart() override;
};

} // namespace dressup
