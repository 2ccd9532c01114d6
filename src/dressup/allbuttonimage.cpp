/*
 * Copies each category's pictures onto its item buttons. Registration ties both lists to field
 * names taken from the catalogue and adds one operation per category, named by its open string,
 * which runs fill on the lists at that category's index.
 */
#include "dressup/allbuttonimage.h"

#include <algorithm>
#include <string>

#include "platform/core/components.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dressup {

void Allbuttonimage::fill(CostumeCategory c) {
    const std::vector<ObjectRef>& buttons = ob[std::size_t(c)];
    const std::vector<Sprite>& pictures = change[std::size_t(c)];
    const auto field = [c] { return categoryInfo(c).buttonsField(); };
    if (buttons.size() < pictures.size())
        logLine("thumbs", field() + " holds " + std::to_string(buttons.size()) + " buttons for " +
                              std::to_string(pictures.size()) + " pictures; the rest skipped");
    // With 3 buttons and 5 pictures n is 3, and the last two pictures are dropped after the log
    // line above. With more buttons than pictures nothing is logged.
    const std::size_t n = std::min(buttons.size(), pictures.size());
    for (std::size_t i = 0; i < n; ++i) {
        Image* image = world().componentOn<Image>(buttons[i]);
        if (!image) {
            logLine("thumbs", field() + "[" + std::to_string(i) + "] has no image; skipped");
            continue;
        }
        image->sprite = pictures[i];
    }
}

void registerAllbuttonimage(TypeRegistry& r) {
    using B = Allbuttonimage;
    auto type = r.add<Allbuttonimage>("Allbuttonimage");
    for (const CategoryInfo& info : categories()) {
        const CostumeCategory c = info.category;
        const std::size_t i = std::size_t(c);
        // The lambdas capture i and c by value because they are called after this loop has ended.
        type.field(
                info.buttonsField(), [i](B & b) -> auto& { return b.ob[i]; })
            .field(
                info.thumbsField(), [i](B & b) -> auto& { return b.change[i]; })
            .op(std::string(info.open), [c](B& b) { b.fill(c); });
    }
}

} // namespace dressup
