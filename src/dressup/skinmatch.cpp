/*
 * Keeps the skin and front layers in step with the look worn. onStart joins the outfit's
 * followers; follow then compares each look with the last one and passes on only the parts that
 * differ. followHead sets the tint of the skin layer and followBody its picture, so neither undoes
 * the other.
 */
#include "dressup/skinmatch.h"

#include "platform/core/components.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace dressup {

void Skinmatch::onStart() {
    if (Allcosclick* outfit = world().findComponent<Allcosclick>())
        outfit->addFollower(*this);
    else
        logLine("skin", "no outfit to follow");
}

void Skinmatch::follow(const Look& worn) {
    if (!seen_ || seen_->head != worn.head) followHead(worn.head);
    // The same item number can occur in two categories and mean different outfits, so the category
    // is compared as well.
    if (!seen_ || seen_->body != worn.body || seen_->bodyCategory != worn.bodyCategory)
        followBody(worn.bodyCategory, worn.body);
    seen_ = worn;
}

void Skinmatch::followHead(int head) {
    if (head == 0) return;
    // The list is read when the first head is put on and kept from then on.
    if (!tonesRead_) {
        tones_ = ItemTraits::read(world().resources().root() + "/res", "head");
        tonesRead_ = true;
    }
    const std::string picture = categoryInfo(CostumeCategory::Head).pictureOf(head);
    const ItemTrait* tone = tones_.find(picture, "skin");
    if (!tone) return logLine("skin", picture + " has no skin tone listed; the tint stays");
    if (SpriteRenderer* s = world().get(skin)) s->color = tone->color;
}

void Skinmatch::followBody(CostumeCategory category, int item) {
    // An outfit's skin and front are numbered like its picture.
    const CategoryInfo& c = categoryInfo(category);
    // Cuts off the folder and its slash: dress/12 in folder dress would leave 12, which then names
    // skin/12 and bodyfront/12.
    const std::string number = item ? c.pictureOf(item).substr(c.folder.size() + 1) : std::string();
    Resources& res = world().resources();
    const auto part = [&](const std::string& folder) {
        return item && res.has(folder + "/" + number) ? res.sprite(folder + "/" + number) : tuming;
    };
    if (SpriteRenderer* s = world().get(skin)) s->sprite = part("skin");
    if (SpriteRenderer* f = world().get(bodyfront)) f->sprite = part("bodyfront");
}

void registerSkinmatch(TypeRegistry& r) {
    r.add<Skinmatch>("Skinmatch")
        .field("skin", &Skinmatch::skin)
        .field("bodyfront", &Skinmatch::bodyfront)
        .field("tuming", &Skinmatch::tuming);
}

} // namespace dressup
