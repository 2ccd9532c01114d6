#pragma once
// The texts a player reads, in every language the game speaks, as data:
// data/languages.json lists the languages, each with its code (what the
// language setting stores), its name (shown to choose it) and its font (the
// fontconfig family its texts are drawn with); data/texts/<code>.json holds
// that language's texts by key.
//
// Rules:
// - Loading checks everything and names the file, and the row or key, of any
//   error: a file missing, too large or not JSON; a row without its code,
//   name or font; a code used twice or unfit for a file name; a text that is
//   not a string; a key that one language has and another lacks; a text whose
//   places for values ("{slot}") differ from the first language's. No texts
//   are kept from a load that fails.
// - The first row is the game's first language: a code no row has reads the
//   texts of that one.
// - A key no language has is a fault of the caller: it reads as the key
//   itself, so that it shows on the screen rather than a blank.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dressup {

struct Language {
    std::string code;
    std::string name;
    std::string font;
};

class LanguageTexts {
  public:
    // Reads data/languages.json and every language's texts file under dataDir;
    // returns "" or the error, and leaves this as it was on an error.
    std::string load(const std::string& dataDir);

    const std::vector<Language>& languages() const { return languages_; }
    // The row of the code, or nullptr when no row has it.
    const Language* language(std::string_view code) const;
    // The row whose texts the code reads: its own, else the first (of a
    // loaded table).
    const Language& spoken(std::string_view code) const;
    bool has(std::string_view key) const;
    // The text of key in the language of code (the first language when no row
    // has the code).
    std::string say(std::string_view code, std::string_view key) const;

  private:
    using Table = std::map<std::string, std::string, std::less<>>;
    std::vector<Language> languages_;
    std::vector<Table> tables_; // one for each row of languages_
};

// The text with every "{name}" in it replaced by value; a value is never
// searched again, so a value holding braces stays as it is.
std::string fillIn(std::string_view text, std::string_view name, std::string_view value);

} // namespace dressup
