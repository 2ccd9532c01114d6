/*
 * Translates between the sprites and sticker objects of the dressing screen and the numbers of a
 * Look. readScreenLook finds each layer's sprite in Allcosclick's lists and gathers the stickers;
 * putOnScreen goes the other way, checking each part before it touches the layer. Both use
 * readStickers, which lets putOnScreen leave matching stickers alone. Nothing is cached here: the
 * state is the world's, so a read straight after a put sees the result.
 */
#include "looks/look_screen.h"

#include <algorithm>

#include "dressup/allcosclick.h"
#include "dressup/menubasic.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/flag_stores.h"
#include "stickers/dragon.h"

namespace dressup {

namespace {
using C = CostumeCategory;

// The sprite at index 2 gives 3, and a sprite listed twice gives its first place. An empty sprite
// is 0 even if the list has an empty entry.
int numberIn(const std::vector<Sprite>& list, const Sprite& sprite) {
    if (sprite.empty()) return 0;
    const auto it = std::find(list.begin(), list.end(), sprite);
    return it == list.end() ? 0 : int(it - list.begin()) + 1;
}

const Sprite* spriteOf(const World& w, Ref<SpriteRenderer> layer) {
    const SpriteRenderer* r = w.get(layer);
    return r ? &r->sprite : nullptr;
}

// Both sort keys are needed: order alone leaves ties, and std::sort does not keep equal elements
// in the order they were found.
struct StickerOnScreen {
    int order;
    std::size_t root; // among the roots: the later is drawn over the earlier
    PlacedSticker sticker;
};

void readStickers(const World& w, ScreenLook& out) {
    std::vector<StickerOnScreen> found;
    w.forEachComponent<Dragon>([&](const Dragon& d) {
        const Object& o = d.object();
        // destroy only queues an object, so stickers just removed must be skipped here, or a read
        // in the same frame would still count them.
        if (o.isTemplate() || o.destroyQueued() || !o.activeInHierarchy()) return;
        // held and settled are set before the checks for a renderer and a picture, so a sticker
        // missing either still holds back the keeper.
        if (!d.destroyon) out.held = true;
        if (w.exists(d.tra)) out.settled = false;
        const auto* r = o.get<SpriteRenderer>();
        if (!r || !d.picture()) return;
        const Vec3 p = w.worldPosition(o.ref());
        const auto& roots = w.roots();
        const std::size_t root =
            std::size_t(std::find(roots.begin(), roots.end(), o.ref()) - roots.begin());
        found.push_back({o.order, root, {d.picture(), p.x, p.y, r->scale, r->angle, r->mirrored}});
    });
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

int backHairsOf(const World& world) {
    const Allcosclick* outfit = world.findComponent<Allcosclick>();
    return outfit ? int(outfit->sprites(CostumeCategory::Overalls).size()) : 0;
}

// A category that cannot be locked never reaches the preferences; for the others only a flag of
// exactly 1 counts as unlocked.
bool itemUnlocked(const World& world, CostumeCategory category, int item) {
    const CategoryInfo& c = categoryInfo(category);
    return !c.lockable() || readFlagIn(world.prefs(), c.store, c.flagOf(item)) == 1;
}

std::optional<ScreenLook> readScreenLook(const World& w) {
    const Allcosclick* outfit = w.findComponent<Allcosclick>();
    if (!outfit) return std::nullopt;
    ScreenLook out;
    Look& look = out.look;
    // A layer that no longer exists gives no sprite, and its part stays 0 as if it were empty.
    if (const Sprite* s = spriteOf(w, outfit->head))
        look.head = numberIn(outfit->sprites(C::Head), *s);
    if (const Sprite* s = spriteOf(w, outfit->hairback))
        look.hair = numberIn(outfit->sprites(C::Overalls), *s);
    if (const Sprite* s = spriteOf(w, outfit->body)) {
        // The body layer is shared by several categories, so the list that contains the sprite
        // decides the category. If none does, bodyCategory stays Dress, and two empty bodies
        // compare equal.
        for (const CategoryInfo& c : categories()) {
            if (c.store != FlagStore::Body) continue;
            if (const int n = numberIn(outfit->sprites(c.category), *s)) {
                look.bodyCategory = c.category;
                look.body = n;
                break;
            }
        }
    }
    if (const Image* back = w.get(outfit->Background))
        look.background = numberIn(outfit->sprites(C::Background), back->sprite);
    readStickers(w, out);
    return out;
}

// Without a dressing screen nothing is put on and the result is empty, which a caller cannot tell
// from full success.
PutOn putOnScreen(World& w, const Look& look) {
    PutOn put;
    Allcosclick* outfit = w.findComponent<Allcosclick>();
    if (!outfit) return put;
    const Menubasic* menu = w.findComponent<Menubasic>();
    // An item that may be put on: unlocked here and among the screen's pictures.
    const auto usable = [&](C c, int item) {
        // 0 counts as usable so that the code below goes on to empty the part. A refused number
        // skips that code: head 5 with four head sprites keeps the present head.
        if (!item) return true;
        const std::vector<Sprite>& list = outfit->sprites(c);
        const std::string name = std::string(categoryInfo(c).name) + " " + std::to_string(item);
        // The sticker pictures are the template's; the catalogue bounds their numbers.
        if (c != C::Sticker && std::size_t(item) > list.size()) {
            leaveOff(put, name + ": the screen has no such item");
            return false;
        }
        if (!itemUnlocked(w, c, item)) {
            // Only locked items are counted; a number beyond the screen's list adds a line but not
            // to this count.
            ++put.lockedLeftOff;
            leaveOff(put, name + ": locked on this machine");
            return false;
        }
        return true;
    };
    const auto clear = [&](Ref<SpriteRenderer> layer) {
        if (SpriteRenderer* r = w.get(layer)) r->sprite = outfit->tuming;
    };
    if (usable(C::Head, look.head))
        look.head ? outfit->dress(C::Head, look.head) : clear(outfit->head);
    if (usable(C::Overalls, look.hair))
        look.hair ? outfit->dress(C::Overalls, look.hair) : outfit->Overallclose();
    if (usable(look.bodyCategory, look.body))
        look.body ? outfit->dress(look.bodyCategory, look.body) : clear(outfit->body);
    // Emptying the background takes its sprite from Menubasic; without that component the old
    // background stays.
    if (usable(C::Background, look.background)) {
        if (look.background)
            outfit->dress(C::Background, look.background);
        else if (Image* back = w.get(outfit->Background); back && menu)
            back->sprite = menu->white;
    }

    // Stickers are filtered before the comparison below, so a locked one in the look does not
    // force the rest to be made anew each time.
    std::vector<PlacedSticker> wanted;
    for (const PlacedSticker& s : look.stickers)
        if (usable(C::Sticker, s.sticker)) wanted.push_back(s);
    // Stickers already as the look has them stay: an undo of a costume
    // leaves every placed sticker where it is, not made anew.
    std::vector<ObjectRef> placed;
    // Takes inactive stickers and those queued for removal too, unlike readStickers. Comparing its
    // size with wanted therefore notices leftovers that the list of visible stickers does not
    // show.
    w.forEachComponent<Dragon>([&](const Dragon& d) {
        if (!d.object().isTemplate()) placed.push_back(d.objectRef());
    });
    ScreenLook now;
    readStickers(w, now);
    if (!now.held && now.settled && placed.size() == wanted.size() && now.look.stickers == wanted)
        return put;
    // Destroyed after the walk over the components has ended, not during it.
    for (ObjectRef o : placed)
        w.destroy(o);
    // Made from the template without the Sticker setting, which a write per
    // sticker would cost a durable write each.
    for (const PlacedSticker& s : wanted) {
        // Made in list order, back to front: at equal drawing order the later root is drawn over
        // the earlier.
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
