/*
 * Compares the lists held by two components with the catalogue, entry by entry, and reports the
 * first mismatch as text. checkWardrobeLists finds the components and runs checkOutfit before
 * checkThumbs; these go through the categories and leave the comparing to checkCount, checkSprites
 * and callsOpen. An empty string means agreement at every level, so each caller returns at the
 * first non-empty one and nothing after it is checked.
 */
#include "dressup/wardrobe_check.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "dressup/allbuttonimage.h"
#include "dressup/allcosclick.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/catalogue.h"

namespace dressup {

namespace {

// The walk goes on after a match, and testing found first keeps the earliest one. Null means there
// is none.
template <class T> const T* screens(const World& world) {
    const T* found = nullptr;
    world.forEachComponent<T>([&](const T& c) {
        const Object* o = world.get(c.objectRef());
        if (!found && o && !o->isTemplate()) found = &c;
    });
    return found;
}

// Where a list is, for the messages: "Allcosclick on GameManager: Weddingchange".
struct Place {
    // Held by reference, so a Place must not outlive the world and component it names. The path is
    // looked up only when a message is built.
    const World& world;
    const Component& component;
    const char* type;
    std::string field;
    std::string operator()() const {
        return std::string(type) + " on " + world.pathOf(component.objectRef()) + ": " + field;
    }
};

std::string checkCount(const Place& at, std::size_t size, const CategoryInfo& c) {
    if (size == std::size_t(c.items)) return "";
    return at() + " holds " + std::to_string(size) + " for the " + std::to_string(c.items) +
           " items of " + std::string(c.name);
}

std::string checkSprites(const Place& at, const std::vector<Sprite>& list, const CategoryInfo& c,
                         bool thumbs) {
    // The size is checked first because it keeps the index n - 1 below inside the list.
    if (std::string e = checkCount(at, list.size(), c); !e.empty()) return e;
    // A picture the package lacks was named rightly and is empty; it was told
    // once as it loaded, and the item draws nothing rather than stop the game.
    const std::vector<std::string> missing = at.world.resources().missingPictures();
    for (int n = 1; n <= c.items; ++n) {
        const std::string expected = thumbs ? c.thumbOf(n) : c.pictureOf(n);
        const Sprite& sprite = list[std::size_t(n) - 1];
        if (sprite.empty() && std::find(missing.begin(), missing.end(), expected) != missing.end())
            continue;
        const std::string& given = sprite.name();
        // The message gives both numberings: a wrong third picture is reported as [2] and as item
        // 3.
        if (given != expected)
            return at() + "[" + std::to_string(n - 1) + "] is \"" + given + "\", but " +
                   std::string(c.name) + " item " + std::to_string(n) + " is \"" + expected + "\"";
    }
    return "";
}

// True if any one of the button's calls matches in component, operation and number; its other
// calls are ignored.
bool callsOpen(const World& world, ObjectRef button, const CategoryInfo& c, int n) {
    const Object* o = world.get(button);
    if (!o) return false;
    // typeid accepts exactly Button, not a type derived from it, which also makes the static_cast
    // valid.
    for (const Component* component : o->components())
        if (typeid(*component) == typeid(Button))
            for (const ButtonCall& call : static_cast<const Button*>(component)->onClick)
                if (call.component == "Allcosclick" && call.operation == c.open &&
                    call.arg == OperationArg(std::int32_t(n)))
                    return true;
    return false;
}

std::string checkOutfit(const World& world, const Allcosclick& outfit) {
    for (const CategoryInfo& c : categories()) {
        // Sprite lists are compared for worn categories only, but the overlay count below applies
        // to any lockable category.
        if (c.layer != Layer::Sticker) {
            const Place at{world, outfit, "Allcosclick", c.spritesField()};
            if (std::string e = checkSprites(at, outfit.sprites(c.category), c, false); !e.empty())
                return e;
        }
        const Place at{world, outfit, "Allcosclick", c.overlaysField()};
        if (c.lockable())
            if (std::string e = checkCount(at, outfit.overlays(c.category).size(), c); !e.empty())
                return e;
    }
    return "";
}

std::string checkThumbs(const World& world, const Allbuttonimage& thumbs) {
    for (const CategoryInfo& c : categories()) {
        const std::size_t i = std::size_t(c.category);
        const Place pictures{world, thumbs, "Allbuttonimage", c.thumbsField()};
        if (std::string e = checkSprites(pictures, thumbs.change[i], c, true); !e.empty()) return e;
        const Place buttons{world, thumbs, "Allbuttonimage", c.buttonsField()};
        if (std::string e = checkCount(buttons, thumbs.ob[i].size(), c); !e.empty()) return e;
        // The count has matched by now, so every n has an entry. A reference that leads to no
        // object fails in callsOpen and is reported like a wrong call.
        for (int n = 1; n <= c.items; ++n)
            if (!callsOpen(world, thumbs.ob[i][std::size_t(n) - 1], c, n))
                return buttons() + "[" + std::to_string(n - 1) + "] does not call Allcosclick." +
                       std::string(c.open) + " with " + std::to_string(n);
    }
    return "";
}

} // namespace

std::string checkWardrobeLists(const World& world) {
    if (const Allcosclick* outfit = screens<Allcosclick>(world))
        if (std::string e = checkOutfit(world, *outfit); !e.empty()) return e;
    if (const Allbuttonimage* thumbs = screens<Allbuttonimage>(world))
        if (std::string e = checkThumbs(world, *thumbs); !e.empty()) return e;
    return "";
}

} // namespace dressup
