#pragma once
// The texts the game writes itself (labels, messages, the waiting panel) in
// the language of the Trans setting, from the world's texts. A code that no
// language has reads the first language's texts: a message must say something
// under a code the labels do not know.
#include <string>
#include <string_view>

namespace dressup {

class World;
class LanguageTexts;

// The language code the Trans setting holds.
std::string languageCode(const World& world);

// Whether a language of the game has the code of the Trans setting.
bool languageKnown(const World& world);

// The text of key; a world without texts reads the key itself.
std::string say(const World& world, std::string_view key);

// The text of key with every "{name}" in it replaced by value.
std::string say(const World& world, std::string_view key, std::string_view name,
                std::string_view value);

} // namespace dressup
