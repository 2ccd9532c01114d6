#pragma once
// Characterload: dresses the character from the saved outfit.
//
// Rules:
// - Only an outfit marked as saved (Character1 exactly 1) is restored: its head,
//   body item and background, each number read from the store just before it is
//   used; the back hair and stickers are not part of it.
// - A saved number outside its sprite list leaves that layer as it is (logged).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/video/resources.h"

namespace dressup {

class SpriteRenderer;
class Image;

class Characterload : public Component {
  public:
    Sprite blank;
    Sprite white;
    Ref<SpriteRenderer> head;
    std::vector<Sprite> headchange;
    Ref<SpriteRenderer> body;
    std::vector<Sprite> bodychange;
    Ref<Image> back;
    std::vector<Sprite> backchange;

    void Characteropen1();
};

} // namespace dressup
