/*
 * Translates between a Look and the objects of the dressing screen. Reading takes the worn items
 * from Allcosclick and gathers the stickers from the Dragon components in a fixed order. Putting
 * on checks each part, wears the items in one call, then reads the stickers the same way and
 * rebuilds them only if they differ. Without an Allcosclick in the world, reading gives nullopt
 * and putting on changes nothing.
 */
#include "looks/look_screen.h"

#include <algorithm>

#include "dressup/allcosclick.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/flag_stores.h"
#include "stickers/dragon.h"

namespace dressup {

namespace {
using C = CostumeCategory;

struct StickerOnScreen {
    int order;
    std::size_t root; // among the roots: the later is drawn over the earlier
    PlacedSticker sticker;
};

// Only moves held and settled off their defaults, so out must come in fresh. Both are set before
// the picture check: a sticker without a picture still counts as held or unsettled.
void readStickers(const World& w, ScreenLook& out) {
    std::vector<StickerOnScreen> found;
    w.forEachComponent<Dragon>([&](const Dragon& d) {
        const Object& o = d.object();
        if (o.isTemplate() || o.destroyQueued() || !o.activeInHierarchy()) return;
        if (!d.destroyon) out.held = true;
        if (w.exists(d.tra)) out.settled = false;
        const auto* r = o.get<SpriteRenderer>();
        if (!r || !d.picture()) return;
        const Vec3 p = w.worldPosition(o.ref());
        const auto& roots = w.roots();
        // An object that is not a root gets roots.size(), which sorts it after the roots of the
        // same drawing order.
        const std::size_t root =
            std::size_t(std::find(roots.begin(), roots.end(), o.ref()) - roots.begin());
        found.push_back({o.order, root, {d.picture(), p.x, p.y, r->scale, r->angle, r->mirrored}});
    });
    // Stickers are compared in list order, so the order must not depend on the walk above. As
    // (order, root), the stickers (5, 2), (3, 7), (5, 1) become (3, 7), (5, 1), (5, 2).
    std::sort(found.begin(), found.end(), [](const StickerOnScreen& a, const StickerOnScreen& b) {
        return a.order != b.order ? a.order < b.order : a.root < b.root;
    });
    for (const StickerOnScreen& s : found)
        out.look.stickers.push_back(s.sticker);
}

void leaveOff(PutOn& put, const std::string& line) {
    put.leftOut.push_back(line);
}
} // namespace

// Hair numbers count the Overalls pictures, the same list putOnScreen checks look.hair against.
int backHairsOf(const World& world) {
    const Allcosclick* outfit = world.findComponent<Allcosclick>();
    return outfit ? int(outfit->sprites(CostumeCategory::Overalls).size()) : 0;
}

bool itemUnlocked(const World& world, CostumeCategory category, int item) {
    const CategoryInfo& c = categoryInfo(category);
    return !c.lockable() || readFlagIn(world.prefs(), c.store, c.flagOf(item)) == 1;
}

std::optional<ScreenLook> readScreenLook(const World& w) {
    const Allcosclick* outfit = w.findComponent<Allcosclick>();
    if (!outfit) return std::nullopt;
    ScreenLook out;
    out.look = outfit->look();
    readStickers(w, out);
    return out;
}

PutOn putOnScreen(World& w, const Look& look) {
    PutOn put;
    Allcosclick* outfit = w.findComponent<Allcosclick>();
    if (!outfit) return put;
    // An item that may be put on: unlocked here and among the screen's pictures.
    const auto usable = [&](C c, int item) {
        // Item 0 needs no picture and no unlocking. Others count from 1: with 12 pictures, 12
        // passes and 13 is left off.
        if (!item) return true;
        const std::vector<Sprite>& list = outfit->sprites(c);
        const std::string name = std::string(categoryInfo(c).name) + " " + std::to_string(item);
        // The sticker pictures are the template's; the catalogue bounds their numbers.
        if (c != C::Sticker && std::size_t(item) > list.size()) {
            leaveOff(put, name + ": the screen has no such item");
            return false;
        }
        if (!itemUnlocked(w, c, item)) {
            ++put.lockedLeftOff;
            leaveOff(put, name + ": locked on this machine");
            return false;
        }
        return true;
    };
    Look items = outfit->look();
    if (usable(C::Head, look.head)) items.head = look.head;
    if (usable(C::Overalls, look.hair)) items.hair = look.hair;
    // Category and number change together, so a refused body never leaves the new category with
    // the old number.
    if (usable(look.bodyCategory, look.body)) {
        items.bodyCategory = look.bodyCategory;
        items.body = look.body;
    }
    if (usable(C::Background, look.background)) items.background = look.background;
    outfit->wear(items);

    std::vector<PlacedSticker> wanted;
    for (const PlacedSticker& s : look.stickers)
        if (usable(C::Sticker, s.sticker)) wanted.push_back(s);
    // Stickers already as the look has them stay: an undo of a costume
    // leaves every placed sticker where it is, not made anew.
    std::vector<ObjectRef> placed;
    w.forEachComponent<Dragon>([&](const Dragon& d) {
        if (!d.object().isTemplate()) placed.push_back(d.objectRef());
    });
    ScreenLook now;
    readStickers(w, now);
    // placed also counts copies that readStickers skips: with 3 placed and 2 read, a wanted list
    // of 2 does not match and all are made anew.
    if (!now.held && now.settled && placed.size() == wanted.size() && now.look.stickers == wanted)
        return put;
    for (ObjectRef o : placed)
        w.destroy(o);
    // Made from the template without the Sticker setting, which a write per
    // sticker would cost a durable write each.
    for (const PlacedSticker& s : wanted) {
        // Made in the look's order, back to front, because at equal drawing order the later root
        // is drawn on top.
        const ObjectRef o = w.instantiate(outfit->skick);
        Dragon* d = w.componentOn<Dragon>(o);
        if (!d) continue;
        d->showPicture(s.sticker);
        d->setLook(s.scale, s.turn, s.mirror);
        w.setWorldPosition(o, {s.x, s.y, 0});
    }
    return put;
}

} // namespace dressup
