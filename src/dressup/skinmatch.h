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
// - It follows the worn look (Allcosclick): whatever changes the head or the
//   body item (a button, the saved outfit, a random outfit, clearing the
//   picture), the two layers follow in the same step, before the frame is
//   drawn.
// - No body item shows no skin and no front; an outfit without a front part
//   shows `tuming` on `bodyfront`.
// - A head without a listed tone, or no head, leaves the tint as it was (a
//   head without one is logged each time it is put on).
#include <optional>
#include <string>

#include "dressup/allcosclick.h"
#include "dressup/item_traits.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/video/resources.h"

namespace dressup {

class SpriteRenderer;
class TypeRegistry;

class Skinmatch : public Component, public LookFollower {
  public:
    Ref<SpriteRenderer> skin;
    Ref<SpriteRenderer> bodyfront;
    Sprite tuming;

    void onStart() override;
    void follow(const Look& worn) override;

  private:
    void followHead(int head);
    void followBody(CostumeCategory category, int item);

    bool tonesRead_ = false;
    ItemTraits tones_;
    std::optional<Look> seen_; // the parts followed last
};

void registerSkinmatch(TypeRegistry& r);

} // namespace dressup
