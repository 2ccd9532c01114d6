/*
 * Each call takes the language code afresh from the preferences, so a changed Trans setting shows
 * in the next text asked for.
 */
#include "state/language.h"

#include "platform/core/world.h"
#include "platform/texts/texts.h"
#include "state/stores.h"

namespace dressup {

std::string languageCode(const World& world) {
    return DataController::Trans(world.prefs());
}

bool languageKnown(const World& world) {
    return world.texts() && world.texts()->language(languageCode(world));
}

std::string say(const World& world, std::string_view key) {
    const LanguageTexts* texts = world.texts();
    return texts ? texts->say(languageCode(world), key) : std::string(key);
}

// Filling in follows the lookup, so a key returned in place of its text is filled in too.
std::string say(const World& world, std::string_view key, std::string_view name,
                std::string_view value) {
    return fillIn(say(world, key), name, value);
}

} // namespace dressup
