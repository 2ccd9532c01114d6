/*
 * Loads the game's languages and their texts from JSON and answers look-ups by language code and
 * key. A load reads the language list, then one texts file for each row, then compares the tables
 * with the first one, and keeps the result only when every step passed. Each reading helper
 * returns an empty string for success or a finished error message, which the load hands on
 * unchanged. Rows and tables share one index, and the look-ups depend on that. Filling values into
 * a text is a separate step on the string a look-up gave.
 */
#include "platform/texts/texts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "platform/system/regular_file.h"

namespace dressup {

namespace {

using nlohmann::json;

// Far above the texts of any language, short of a file whose reading takes the start.
constexpr std::size_t kMaxTextsBytes = 1u << 20;

// The code names the language's texts file, so it is kept to what a file name
// takes anywhere.
bool fitCode(const std::string& code) {
    // Capitals, dots and slashes are refused, so "pt-br" passes while "EN" and "../x" do not, and
    // the code cannot lead readTexts into another folder.
    return !code.empty() && code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// path is what gets opened; file is only the name shown in errors.
std::string readJson(const std::string& path, const std::string& file, json& out) {
    std::string text, why;
    if (!readRegularFile(path, kMaxTextsBytes, text, why)) return file + ": " + why;
    // With exceptions turned off, a syntax error comes back as a discarded value, which has to be
    // checked before out is used.
    out = json::parse(text, nullptr, false);
    if (out.is_discarded()) return file + ": not valid JSON";
    return "";
}

std::string readLanguage(const json& row, std::size_t index, const std::string& file,
                         Language& out) {
    // Rows are counted from 1 in messages, so index 0 reads as "row 1".
    const std::string where = file + ": row " + std::to_string(index + 1);
    if (!row.is_object()) return where + ": not an object";
    // Unknown fields are refused before the needed ones are looked for, so a misspelt "fnt" is
    // named itself instead of showing up as a missing "font".
    for (const auto& [field, value] : row.items())
        if (field != "code" && field != "name" && field != "font")
            return where + ": unknown field \"" + field + "\"";
    for (auto [field, target] : {std::pair{"code", &out.code}, std::pair{"name", &out.name},
                                 std::pair{"font", &out.font}}) {
        const auto it = row.find(field);
        // The order matters: get_ref throws on a value that is not a string, so the type is tested
        // first.
        if (it == row.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
            return where + ": \"" + field + "\" must be a text that is not empty";
        *target = it->get<std::string>();
    }
    if (!fitCode(out.code))
        return where + ": code \"" + out.code + "\" must be 1 to 16 of a-z, 0-9, - and _";
    return "";
}

std::string readTexts(const std::string& dataDir, const std::string& code,
                      std::map<std::string, std::string, std::less<>>& out) {
    const std::string file = "data/texts/" + code + ".json";
    json doc;
    if (std::string error = readJson(dataDir + "/texts/" + code + ".json", file, doc);
        !error.empty())
        return error;
    if (!doc.is_object()) return file + ": must be an object of texts by key";
    for (const auto& [key, value] : doc.items()) {
        if (key.empty()) return file + ": a key is empty";
        if (!value.is_string()) return file + ": \"" + key + "\" must be a text";
        out.emplace(key, value.get<std::string>());
    }
    return "";
}

// The names of a text's places for values, "{slot}" and the like.
std::set<std::string> places(const std::string& text) {
    std::set<std::string> names;
    // The search goes on just after the opening brace, not after the closing one, so "{a{slot}"
    // still yields "slot" once "a{slot" has been turned down.
    for (std::size_t open = text.find('{'); open != std::string::npos;
         open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        if (!name.empty() &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            names.insert(name);
    }
    return names;
}

// Every language has the keys of the first, with the same places for values,
// and no others.
std::string sameKeys(const std::vector<Language>& languages,
                     const std::vector<std::map<std::string, std::string, std::less<>>>& tables) {
    // One pass finds keys this language lacks, the second finds keys only it has. Places are
    // compared as sets, so a translation may reorder or repeat them.
    for (std::size_t i = 1; i < tables.size(); ++i) {
        const std::string file = "data/texts/" + languages[i].code + ".json";
        for (const auto& [key, text] : tables[0]) {
            const auto it = tables[i].find(key);
            if (it == tables[i].end())
                return file + ": no text \"" + key + "\" (data/texts/" + languages[0].code +
                       ".json has one)";
            if (places(it->second) != places(text))
                return file + ": \"" + key + "\" must have the places for values of data/texts/" +
                       languages[0].code + ".json's";
        }
        for (const auto& [key, text] : tables[i])
            if (!tables[0].count(key))
                return file + ": \"" + key + "\" is no text of data/texts/" + languages[0].code +
                       ".json";
    }
    return "";
}

} // namespace

std::string LanguageTexts::load(const std::string& dataDir) {
    const std::string file = "data/languages.json";
    json rows;
    if (std::string error = readJson(dataDir + "/languages.json", file, rows); !error.empty())
        return error;
    // Refusing an empty list guarantees the first row that sameKeys and spoken() rely on.
    if (!rows.is_array() || rows.empty()) return file + ": must be a list of languages";
    std::vector<Language> languages(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::string error = readLanguage(rows[i], i, file, languages[i]); !error.empty())
            return error;
        for (std::size_t j = 0; j < i; ++j)
            if (languages[j].code == languages[i].code)
                return file + ": row " + std::to_string(i + 1) + ": code \"" + languages[i].code +
                       "\" is row " + std::to_string(j + 1) + "'s";
    }
    std::vector<Table> tables(languages.size());
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (std::string error = readTexts(dataDir, languages[i].code, tables[i]); !error.empty())
            return error;
    if (std::string error = sameKeys(languages, tables); !error.empty()) return error;
    // Nothing can fail from here on, so both members change together and stay matched by index.
    languages_ = std::move(languages);
    tables_ = std::move(tables);
    return "";
}

std::string fillIn(std::string_view text, std::string_view name, std::string_view value) {
    const std::string place = "{" + std::string(name) + "}";
    std::string out;
    std::size_t from = 0;
    // For text "{n} of {n}" and value "{n}", places are found at 0 and 7; from moves to 3, then
    // 10, past each place in the original text.
    for (std::size_t at = text.find(place); at != std::string_view::npos;
         at = text.find(place, from)) {
        out.append(text.substr(from, at - from)).append(value);
        from = at + place.size();
    }
    return out.append(text.substr(from));
}

// The pointer leads into languages_, so a later successful load leaves it dangling.
const Language* LanguageTexts::language(std::string_view code) const {
    for (const Language& l : languages_)
        if (l.code == code) return &l;
    return nullptr;
}

// Needs a successful load first, since front() of an empty list is undefined.
const Language& LanguageTexts::spoken(std::string_view code) const {
    const Language* l = language(code);
    return l ? *l : languages_.front();
}

// The first table answers for all languages, because load accepts only tables with equal keys.
bool LanguageTexts::has(std::string_view key) const {
    return !tables_.empty() && tables_[0].find(key) != tables_[0].end();
}

std::string LanguageTexts::say(std::string_view code, std::string_view key) const {
    std::size_t row = 0;
    while (row < languages_.size() && languages_[row].code != code)
        ++row;
    // Before any load, row 0 has no table either, and the key itself is returned.
    if (row == languages_.size()) row = 0;
    if (row < tables_.size())
        if (auto it = tables_[row].find(key); it != tables_[row].end()) return it->second;
    return std::string(key);
}

} // namespace dressup
