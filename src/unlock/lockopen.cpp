/*
 * Hides the overlays of items whose flag reads 1, with refresh serving every lockable category.
 * The flags are read afresh on each call, so a routine has to run after the flag is written. The
 * overlay lists come from outfit, which finds the Allcosclick component.
 */
#include "unlock/lockopen.h"

#include <string>

#include "dressup/allcosclick.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/flag_stores.h"

namespace dressup {

void Lockopen::onStart() {
    outfit();
}

// A look-up by type is stored in the field, so later calls resolve it directly; null means the
// scene has none.
dressup::Allcosclick* Lockopen::outfit() {
    if (auto* found = world().get(Allcosclick)) return found;
    auto* found = world().findComponent<dressup::Allcosclick>();
    if (found) Allcosclick = found->self<dressup::Allcosclick>();
    return found;
}

void Lockopen::refresh(CostumeCategory c) {
    const CategoryInfo& info = categoryInfo(c);
    if (!info.lockable()) return;
    const dressup::Allcosclick* cos = outfit();
    if (!cos) return logLine("locks", std::string(info.lockRoutine) + ": no Allcosclick");
    const std::vector<ObjectRef>& list = cos->overlays(c);
    int missing = 0;
    for (int n = 1; n <= info.items; ++n) {
        if (readFlag(info.store, info.flagOf(n)) != 1) continue;
        const std::size_t index = std::size_t(n) - 1;
        // A list that is too short and an element without an object both count as missing.
        if (index < list.size() && world().exists(list[index]))
            world().setActive(list[index], false);
        else
            ++missing;
    }
    if (missing > 0)
        logLine("locks", std::string(info.lockRoutine) + ": " + std::to_string(missing) +
                             " unlocked items have no overlay");
}

void registerLockopen(TypeRegistry& r) {
    using L = Lockopen;
    auto type = r.add<Lockopen>("Lockopen").field("Allcosclick", &L::Allcosclick);
    for (const CategoryInfo& info : categories()) {
        // Captured by value, because the operation runs after this loop has ended.
        const CostumeCategory c = info.category;
        if (info.lockable()) type.op(std::string(info.lockRoutine), [c](L& l) { l.refresh(c); });
    }
}

} // namespace dressup
