/*
 * Brings a world's labels, marks and language names into line with the language settings by
 * visiting the components of three types, each of which changes only its own object. Localtext and
 * Languagename also apply themselves at start, while a mark waits for applyLanguage. The check
 * reads the same keys and codes but changes nothing in the world.
 */
#include "shell/localtext.h"

#include "platform/core/components.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/texts/texts.h"
#include "state/language.h"
#include "state/stores.h"

namespace dressup {

void Localtext::apply() const {
    Text* text = world().componentOn<Text>(objectRef());
    if (text && (languageKnown(world()) || text->text.empty())) text->text = say(world(), key);
}

void Languagemark::apply() const {
    // Hides or shows the object the mark itself sits on, so applyLanguage has to reach marks on
    // inactive objects too, or a hidden one could not come back.
    world().setActive(objectRef(), DataController::Instance().Trans() == code);
}

void Languagename::apply() const {
    const LanguageTexts* texts = world().texts();
    // A world without texts gives the same null as an unknown code: both are logged and leave the
    // Text alone.
    const Language* language = texts ? texts->language(code) : nullptr;
    if (!language) return logLine("labels", "Languagename: no language \"" + code + "\"");
    if (Text* text = world().componentOn<Text>(objectRef())) text->text = language->name;
}

std::string checkLanguageTexts(const World& world) {
    if (!world.texts()) return "";
    const LanguageTexts& texts = *world.texts();
    // Keeps the first fault only: later visits see it set and look nothing up, so a Localtext
    // fault comes before a Languagemark's, and that before a Languagename's.
    std::string error;
    world.forEachComponent<Localtext>([&](const Localtext& t) {
        if (error.empty() && !texts.has(t.key))
            error = world.pathOf(t.objectRef()) + ": Localtext.key \"" + t.key +
                    "\" names no text of the languages";
    });
    const auto checkCode = [&](const std::string& type, const Component& c,
                               const std::string& code) {
        if (error.empty() && !texts.language(code))
            error = world.pathOf(c.objectRef()) + ": " + type + ".code \"" + code +
                    "\" is no language of data/languages.json";
    };
    world.forEachComponent<Languagemark>(
        [&](const Languagemark& m) { checkCode("Languagemark", m, m.code); });
    world.forEachComponent<Languagename>(
        [&](const Languagename& n) { checkCode("Languagename", n, n.code); });
    return error;
}

void applyLanguage(World& world) {
    world.forEachComponent<Localtext>([](const Localtext& t) { t.apply(); });
    world.forEachComponent<Languagemark>([](const Languagemark& m) { m.apply(); });
    world.forEachComponent<Languagename>([](const Languagename& n) { n.apply(); });
}

} // namespace dressup
