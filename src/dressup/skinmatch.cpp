/*
 * Watches the sprites on the head and body layers and derives the others from them. A changed head
 * recolours the skin layer through the trait table; a changed body picks the matching skin and
 * front sprites. The last sprites seen are remembered, so a frame without a change costs two
 * comparisons.
 */
#include "dressup/skinmatch.h"

#include "platform/core/components.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace dressup {

void Skinmatch::onStart() {
    follow();
}

void Skinmatch::onUpdate() {
    follow();
}

void Skinmatch::follow() {
    const SpriteRenderer* h = world().get(head);
    const SpriteRenderer* b = world().get(body);
    // `seen_` forces the first pass: an empty body sprite would equal the still empty `body_`, and
    // the skin and front layers would never be set to `tuming`.
    if (h && (!seen_ || !(h->sprite == head_))) followHead(h->sprite);
    if (b && (!seen_ || !(b->sprite == body_))) followBody(b->sprite);
    seen_ = true;
}

void Skinmatch::followHead(const Sprite& worn) {
    // Remembered before the early returns, so a head without a tone is logged once and not every
    // frame.
    head_ = worn;
    if (worn.empty() || worn == tuming) return;
    if (!tonesRead_) {
        tones_ = ItemTraits::read(world().resources().root() + "/res", "head");
        // Set even if the file could not be read, which keeps the read from being repeated at
        // every change of head.
        tonesRead_ = true;
    }
    const ItemTrait* tone = tones_.find(worn.name(), "skin");
    if (!tone) return logLine("skin", worn.name() + " has no skin tone listed; the tint stays");
    if (SpriteRenderer* s = world().get(skin)) s->color = tone->color;
}

void Skinmatch::followBody(const Sprite& worn) {
    body_ = worn;
    const std::string& name = worn.name();
    // `rfind` from position 0 matches just at the start of the name. For "body/12" the number is
    // "12", which leads to skin/12 and bodyfront/12.
    const bool outfit = !worn.empty() && !(worn == tuming) && name.rfind("body/", 0) == 0;
    const std::string number = outfit ? name.substr(5) : std::string();
    Resources& res = world().resources();
    // The resource is checked for first, so an outfit lacking a skin or front gets `tuming` and
    // does not keep the sprite of the outfit before it.
    if (SpriteRenderer* s = world().get(skin))
        s->sprite = outfit && res.has("skin/" + number) ? res.sprite("skin/" + number) : tuming;
    if (SpriteRenderer* f = world().get(bodyfront))
        f->sprite =
            outfit && res.has("bodyfront/" + number) ? res.sprite("bodyfront/" + number) : tuming;
}

void registerSkinmatch(TypeRegistry& r) {
    r.add<Skinmatch>("Skinmatch")
        .field("head", &Skinmatch::head)
        .field("body", &Skinmatch::body)
        .field("skin", &Skinmatch::skin)
        .field("bodyfront", &Skinmatch::bodyfront)
        .field("tuming", &Skinmatch::tuming);
}

} // namespace dressup
