/*
 * Carries the Trans setting to plain texts and language marks; every component reads the setting
 * itself, so applyLanguage passes no code and can be repeated freely.
 */
#include "shell/localtext.h"

#include "platform/core/components.h"
#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

void Localtext::apply() const {
    const std::string code = DataController::Instance().Trans();
    if (code != "kr" && code != "en") return;
    if (Text* text = world().componentOn<Text>(objectRef())) text->text = code == "en" ? en : kr;
}

void Languagemark::apply() const {
    // An exact comparison: a code that no mark holds hides them all.
    world().setActive(objectRef(), DataController::Instance().Trans() == code);
}

void applyLanguage(World& world) {
    world.forEachComponent<Localtext>([](const Localtext& t) { t.apply(); });
    world.forEachComponent<Languagemark>([](const Languagemark& m) { m.apply(); });
}

} // namespace dressup
