#pragma once
// Skinmatch: the body's skin follows the face, and headwear is worn over the hair.
//
// Every outfit's skin is a white mask of its own, skin/<n>, drawn on the `skin`
// layer under `body` and tinted with the skin tone of the head worn (listed by
// the build in res/traits/head.txt), so any head matches any outfit with no
// seam at the neck. The part of an outfit worn on the head (a hat, hood, veil,
// cap or tiara) is bodyfront/<n>, drawn on the `bodyfront` layer in front of
// `head`.
//
// Rules:
// - Whatever puts a sprite on `head` or `body` (a button, the saved outfit, a
//   random outfit, clearing the picture), the layers follow before the frame
//   is drawn: the component compares the two sprites every frame and once
//   before the first.
// - A body sprite that is not an outfit (`tuming`, or none) shows no skin and
//   no front; an outfit without a front part shows `tuming` on `bodyfront`.
// - A head without a listed tone leaves the tint as it was (logged once per
//   head).
#include <string>

#include "dressup/item_traits.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/video/resources.h"

namespace dressup {

class SpriteRenderer;
class TypeRegistry;

class Skinmatch : public Component {
  public:
    Ref<SpriteRenderer> head;
    Ref<SpriteRenderer> body;
    Ref<SpriteRenderer> skin;
    Ref<SpriteRenderer> bodyfront;
    Sprite tuming;

    void onStart() override;
    void onUpdate() override;

  private:
    void follow();
    void followHead(const Sprite& worn);
    void followBody(const Sprite& worn);

    bool tonesRead_ = false;
    ItemTraits tones_;
    Sprite head_, body_;
    bool seen_ = false;
};

void registerSkinmatch(TypeRegistry& r);

} // namespace dressup
