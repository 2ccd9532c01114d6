/*
 * Turns button presses and whole outfits into one Look value and brings the scene into line with
 * it. dress and Overallclose copy the worn look, change one part and hand the copy to wear, which
 * checks each part, redraws the layers that differ, stores the result and tells the followers.
 * Stickers take a separate path and never enter the look. readScene fills the worn look once from
 * the scene, because wear decides what to redraw by comparing against it.
 */
#include "dressup/allcosclick.h"

#include "platform/video/display.h"

#include <algorithm>
#include <string>

#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "state/data_controller.h"

namespace dressup {

namespace {
using C = CostumeCategory;

void ignore(C c, std::int32_t item, const std::string& why) {
    logLine("outfit", std::string(categoryInfo(c).open) + "(" + std::to_string(item) + "): " + why +
                          "; ignored");
}

// Gives the 1-based place of the sprite in the list, so a match at index 4 gives 5; the first
// match wins if a sprite is listed twice. The empty test comes first so that a blank list entry is
// never taken for an item.
int numberIn(const std::vector<Sprite>& list, const Sprite& sprite) {
    if (sprite.empty()) return 0;
    const auto it = std::find(list.begin(), list.end(), sprite);
    return it == list.end() ? 0 : int(it - list.begin()) + 1;
}

bool isBody(C c) {
    return categoryInfo(c).layer == Layer::Body;
}
} // namespace

void Allcosclick::dress(CostumeCategory c, std::int32_t item) {
    const Layer layer = categoryInfo(c).layer;
    if (layer == Layer::Sticker) return placeSticker(item);
    const std::vector<Sprite>& list = sprites(c);
    // Zero is refused here although it means an empty part in a Look: a button can put an item on,
    // not take one off.
    if (item < 1 || std::size_t(item) > list.size())
        return ignore(c, item, "no such item among " + std::to_string(list.size()));
    Look next = worn_;
    setItem(next, c, item);
    wear(next);
}

// Finds the category by its operation name and asks the display to prepare that one picture. A bad
// number returns without a log line, since dress logs it when the click arrives.
void Allcosclick::onPressPreview(std::string_view operation, std::int32_t item) {
    Display* display = world().display();
    if (!display) return;
    for (const CategoryInfo& c : categories()) {
        if (c.open != operation || c.layer == Layer::Sticker) continue;
        const std::vector<Sprite>& list = sprites(c.category);
        if (item < 1 || std::size_t(item) > list.size()) return;
        const Sprite& sprite = list[std::size_t(item) - 1];
        if (c.layer == Layer::Background) {
            if (world().get(Background)) {
                const Rect r = world().screenRect(world().get(Background)->objectRef());
                // A background is requested at the size its image has on the screen, other sprites
                // at their own size. Adding 0.5 rounds to the nearest pixel: 719.6 gives 720,
                // where plain truncation would give 719.
                display->prefetch(sprite, int(r.w + 0.5f), int(r.h + 0.5f));
            }
        } else {
            display->prefetch(sprite, sprite.width(), sprite.height());
        }
        return;
    }
}

void Allcosclick::Overallclose() {
    if (!world().get(hairback))
        return logLine("outfit", "Overallclose: no hairback layer; ignored");
    Look next = worn_;
    next.hair = 0;
    wear(next);
}

// Zero passes as the empty part. spriteOf indexes the list without a check of its own, so a number
// must pass here before it reaches show.
bool Allcosclick::usable(CostumeCategory c, int item) const {
    if (item == 0 || (item >= 1 && std::size_t(item) <= sprites(c).size())) return true;
    logLine("outfit", std::string(categoryInfo(c).name) + " " + std::to_string(item) +
                          ": no such item among " + std::to_string(sprites(c).size()) +
                          "; left as it was");
    return false;
}

const Sprite& Allcosclick::spriteOf(CostumeCategory c, int item) const {
    return item == 0 ? (c == C::Background ? white : tuming) : sprites(c)[std::size_t(item) - 1];
}

void Allcosclick::show(Ref<SpriteRenderer> layer, CostumeCategory c, int item) {
    if (SpriteRenderer* r = world().get(layer))
        r->sprite = spriteOf(c, item);
    else
        logLine("outfit", std::string(categoryInfo(c).name) + ": its layer is missing");
}

void Allcosclick::wear(const Look& wanted) {
    readScene();
    // Starts from what is worn and takes over each part separately, so one unusable number does
    // not hold back the others.
    Look next = worn_;
    if (usable(C::Head, wanted.head)) next.head = wanted.head;
    if (usable(C::Overalls, wanted.hair)) next.hair = wanted.hair;
    if (wanted.body == 0) {
        // An empty body gets the default category, so that undressing from any category ends in
        // the same look. Otherwise body 0 of two categories would compare as different.
        next.bodyCategory = Look{}.bodyCategory;
        next.body = 0;
    } else if (isBody(wanted.bodyCategory) && usable(wanted.bodyCategory, wanted.body)) {
        next.bodyCategory = wanted.bodyCategory;
        next.body = wanted.body;
    }
    if (usable(C::Background, wanted.background)) next.background = wanted.background;

    // Followers hear nothing when the checked look equals the worn one.
    if (next == worn_) return;
    if (next.head != worn_.head) show(head, C::Head, next.head);
    if (next.hair != worn_.hair) show(hairback, C::Overalls, next.hair);
    // Tests the new value, not the difference, so it also runs when only another part changed
    // while a back hair is worn.
    if (next.hair) world().setActive(tumingcheckimage, false);
    // The categories share one layer, so the number alone is not enough: item 3 of one category
    // and item 3 of another are different pictures.
    if (next.body != worn_.body || next.bodyCategory != worn_.bodyCategory)
        show(body, next.bodyCategory, next.body);
    if (next.background != worn_.background) {
        if (Image* image = world().get(Background))
            image->sprite = spriteOf(C::Background, next.background);
        else
            logLine("outfit", "Background: no Background image");
    }
    // Stored before the followers are told, so one that calls look() from follow already gets the
    // new look.
    worn_ = std::move(next);
    tellFollowers();
}

void Allcosclick::addFollower(Component& follower) {
    followers_.push_back(follower.self<Component>());
    if (auto* f = dynamic_cast<LookFollower*>(&follower); f && read_) f->follow(worn_);
}

void Allcosclick::tellFollowers() {
    // Drops the handles of destroyed components before the loop. A follow call must not add a
    // follower, because growing the vector would invalidate the iteration below.
    std::erase_if(followers_, [this](Ref<Component> r) { return !world().get(r); });
    for (Ref<Component> r : followers_)
        if (auto* f = dynamic_cast<LookFollower*>(world().get(r))) f->follow(worn_);
}

void Allcosclick::readScene() {
    if (read_) return;
    // Set before the layers are read, so the reading happens once even if a layer is missing; that
    // part then stays empty.
    read_ = true;
    const auto shown = [this](Ref<SpriteRenderer> layer, C c) {
        const SpriteRenderer* r = world().get(layer);
        return r ? numberIn(sprites(c), r->sprite) : 0;
    };
    worn_.head = shown(head, C::Head);
    worn_.hair = shown(hairback, C::Overalls);
    // Several categories draw on the body layer, so their lists are searched in catalogue order
    // and the first that holds the shown sprite names the category.
    for (const CategoryInfo& c : categories())
        if (c.layer == Layer::Body)
            if (const int n = shown(body, c.category)) {
                worn_.bodyCategory = c.category;
                worn_.body = n;
                break;
            }
    if (const Image* image = world().get(Background))
        worn_.background = numberIn(sprites(C::Background), image->sprite);
}

void Allcosclick::placeSticker(std::int32_t number) {
    // The limit is the catalogue's item count, because the sticker pictures are not among this
    // component's sprite lists.
    const int count = categoryInfo(C::Sticker).items;
    if (number < 1 || number > count)
        return ignore(C::Sticker, number, "no such sticker among " + std::to_string(count));
    if (!world().exists(skick)) return ignore(C::Sticker, number, "no sticker template");
    DataController::Instance().setSticker(number);
    world().instantiate(skick);
}

void Allcosclick::onStart() {
    readScene();
    // Followers added before the worn look was read learn it now.
    tellFollowers();
    // These go through wear, which returns early if the scene already shows the item. The
    // followers are therefore told above and cannot rely on these calls.
    dress(C::Head, 1);
    dress(C::Dress, 1);
}

void registerAllcosclick(TypeRegistry& r) {
    using A = Allcosclick;
    auto type = r.add<Allcosclick>("Allcosclick");
    type.field("Background", &A::Background)
        .field("skick", &A::skick)
        .field("head", &A::head)
        .field("body", &A::body)
        .field("hairback", &A::hairback)
        .field("tuming", &A::tuming)
        .field("white", &A::white)
        .field("tumingcheckimage", &A::tumingcheckimage)
        .op("Overallclose", &A::Overallclose);
    // Registers the fields and operation of each category under its catalogue names. The lambdas
    // capture the index or category by value because they are called after the loop has ended.
    // Stickers get overlays and an operation but no sprite field.
    for (const CategoryInfo& info : categories()) {
        const C c = info.category;
        const std::size_t i = std::size_t(c);
        if (info.layer != Layer::Sticker)
            type.field(
                info.spritesField(), [i](A & a) -> auto& { return a.change[i]; });
        type.field(
            info.overlaysField(), [i](A & a) -> auto& { return a.checkimage[i]; });
        type.op(std::string(info.open), [c](A& a, std::int32_t count) { a.dress(c, count); });
    }
}

} // namespace dressup
