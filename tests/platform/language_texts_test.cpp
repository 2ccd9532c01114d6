// The languages and their texts as data: what a load takes, what it refuses
// (naming the file, and the row or key), and how a text is read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>

#include "../support/game_texts.h"
#include "../support/temp_folder.h"
#include "platform/texts/texts.h"

namespace dressup::testing {
namespace {

// Writes small data folders, loads each into a LanguageTexts and checks the error or the texts
// that come out. A load reads languages.json first and then texts/<code>.json for each row, and
// returns an empty string when all is well. The first row matters most: its texts are what the
// other languages are held against, and say() falls back on them for a code it does not know. A
// failed load changes nothing in the object, so one that already holds texts goes on answering
// with them. fillIn() is separate and puts a value into a text already looked up.
constexpr const char* kTwo = R"([{"code": "kr", "name": "한국어", "font": "NanumGothic"},
                                 {"code": "en", "name": "English", "font": "NanumGothic"}])";

// A data folder of the given files (relative path to content); a content of
// "<fifo>" makes a FIFO, of "<folder>" a folder.
std::string loadFrom(const std::map<std::string, std::string>& files, LanguageTexts& texts) {
    // The folder has a name of its own each time, yet the errors expected below begin with
    // "data/": a load names files by their place in the data folder, not by their full path.
    const TempFolder data("dressup-texts");
    for (const auto& [path, content] : files) {
        const std::filesystem::path at = data.path / path;
        // The texts/ folder does not exist yet when its first file is written. With no files at
        // all the loop does nothing, which is the case of the missing languages.json.
        std::filesystem::create_directories(at.parent_path());
        if (content == "<fifo>")
            mkfifo(at.c_str(), 0600);
        else if (content == "<folder>")
            std::filesystem::create_directory(at);
        else
            writeDataFile(at, content);
    }
    return texts.load(data.path.string());
}

TEST(LanguageTexts, RefusesWhatIsWrongNamingTheFileAndTheRowOrKey) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* error;
    };
    // A good pair to spoil one thing at a time. {slot} stands first in one text and last in the
    // other, so only the names of the places have to agree, not where they stand.
    const std::string ok = R"({"a": "가", "b": "{slot}번"})",
                      okEn = R"({"a": "A", "b": "No. {slot}"})";
    // Good JSON apart from its size: 1048577 letters and 9 characters around them make 1048586
    // bytes, 10 over the limit.
    const std::string huge = "{\"a\": \"" + std::string((1u << 20) + 1, 'x') + "\"}";
    // Rows are counted from 1, and the first thing wrong is the one told: several cases leave out
    // en.json as well, but the error names kr.json, which is read before it. A code becomes part
    // of a file name, so one such as "../kr" has to be refused before any texts are opened. The
    // byte 0xff can never occur in UTF-8, which makes that file bad JSON though its brackets and
    // quotes are right.
    const Case cases[] = {
        {"no languages", {}, "data/languages.json: missing"},
        {"languages not JSON", {{"languages.json", "[{"}}, "data/languages.json: not valid JSON"},
        {"languages a FIFO",
         {{"languages.json", "<fifo>"}},
         "data/languages.json: not a regular file"},
        {"no language at all", {{"languages.json", "[]"}}, "data/languages.json: must be a list"},
        {"languages an object", {{"languages.json", "{}"}}, "data/languages.json: must be a list"},
        {"a row not an object",
         {{"languages.json", "[3]"}},
         "data/languages.json: row 1: not an object"},
        {"a row without font",
         {{"languages.json", R"([{"code": "kr", "name": "한국어"}])"}},
         "data/languages.json: row 1: \"font\" must be a text that is not empty"},
        {"an empty name",
         {{"languages.json", R"([{"code": "kr", "name": "", "font": "F"}])"}},
         "data/languages.json: row 1: \"name\" must be a text that is not empty"},
        {"a field of no meaning",
         {{"languages.json", R"([{"code": "kr", "name": "K", "font": "F", "colour": 1}])"}},
         "data/languages.json: row 1: unknown field \"colour\""},
        {"a code in capitals",
         {{"languages.json", R"([{"code": "EN", "name": "E", "font": "F"}])"}},
         "data/languages.json: row 1: code \"EN\" must be 1 to 16 of a-z, 0-9, - and _"},
        {"a code leaving the folder",
         {{"languages.json", R"([{"code": "../kr", "name": "E", "font": "F"}])"}},
         "data/languages.json: row 1: code \"../kr\" must be"},
        {"a code twice",
         {{"languages.json",
           R"([{"code": "kr", "name": "K", "font": "F"}, {"code": "kr", "name": "E", "font": "F"}])"}},
         "data/languages.json: row 2: code \"kr\" is row 1's"},
        {"a language without its texts",
         {{"languages.json", kTwo}, {"texts/kr.json", ok}},
         "data/texts/en.json: missing"},
        {"texts a folder",
         {{"languages.json", kTwo}, {"texts/kr.json", ok}, {"texts/en.json", "<folder>"}},
         "data/texts/en.json: a folder"},
        {"texts too large",
         {{"languages.json", kTwo}, {"texts/kr.json", huge}},
         "data/texts/kr.json: larger than 1048576 bytes"},
        {"texts not JSON",
         {{"languages.json", kTwo}, {"texts/kr.json", "{\"a\": \"\xff\"}"}},
         "data/texts/kr.json: not valid JSON"},
        {"texts a list",
         {{"languages.json", kTwo}, {"texts/kr.json", "[]"}},
         "data/texts/kr.json: must be an object of texts by key"},
        {"a text a number",
         {{"languages.json", kTwo},
          {"texts/kr.json", ok},
          {"texts/en.json", R"({"a": 1, "b": ""})"}},
         "data/texts/en.json: \"a\" must be a text"},
        {"an empty key",
         {{"languages.json", kTwo}, {"texts/kr.json", R"({"": "가"})"}},
         "data/texts/kr.json: a key is empty"},
        {"a key missing in one language",
         {{"languages.json", kTwo}, {"texts/kr.json", ok}, {"texts/en.json", R"({"a": "A"})"}},
         "data/texts/en.json: no text \"b\" (data/texts/kr.json has one)"},
        {"a key only one language has",
         {{"languages.json", kTwo},
          {"texts/kr.json", ok},
          {"texts/en.json", R"({"a": "A", "b": "No. {slot}", "c": "C"})"}},
         "data/texts/en.json: \"c\" is no text of data/texts/kr.json"},
        {"a place for a value lost in translation",
         {{"languages.json", kTwo},
          {"texts/kr.json", ok},
          {"texts/en.json", R"({"a": "A", "b": "No."})"}},
         "data/texts/en.json: \"b\" must have the places for values of data/texts/kr.json's"},
        {"a place for a value renamed",
         {{"languages.json", kTwo},
          {"texts/kr.json", ok},
          {"texts/en.json", R"({"a": "A", "b": "No. {number}"})"}},
         "data/texts/en.json: \"b\" must have the places"},
    };
    for (const Case& c : cases) {
        LanguageTexts texts;
        const std::string error = loadFrom(c.files, texts);
        // Only the beginning is compared, as some of the expected errors are cut short.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        // Even when the list of languages was good and only a text was wrong, no language may be
        // left behind.
        EXPECT_TRUE(texts.languages().empty()) << c.what;
    }
    // The unspoiled pair must load, or the cases above could be failing for some reason they
    // share.
    LanguageTexts texts;
    EXPECT_EQ(
        loadFrom({{"languages.json", kTwo}, {"texts/kr.json", ok}, {"texts/en.json", okEn}}, texts),
        "");
}

TEST(LanguageTexts, AFailedLoadKeepsTheTextsThatWere) {
    LanguageTexts texts;
    ASSERT_EQ(loadFrom({{"languages.json", kTwo},
                        {"texts/kr.json", R"({"a": "가"})"},
                        {"texts/en.json", R"({"a": "A"})"}},
                       texts),
              "");
    // Here kr.json is good and is read before en.json is found missing. Had its texts been put in
    // place at once, "a" would now say "나", so the new texts may replace the old only after the
    // whole load has passed.
    EXPECT_NE(loadFrom({{"languages.json", kTwo}, {"texts/kr.json", R"({"a": "나"})"}}, texts), "");
    EXPECT_EQ(texts.say("kr", "a"), "가");
    EXPECT_EQ(texts.languages().size(), 2u);
}

TEST(LanguageTexts, AreReadInTheLanguageOfTheCodeElseTheFirst) {
    LanguageTexts texts;
    ASSERT_EQ(loadFrom({{"languages.json", kTwo},
                        {"texts/kr.json", R"({"a": "가"})"},
                        {"texts/en.json", R"({"a": "A"})"}},
                       texts),
              "");
    struct Case {
        const char* code;
        const char* key;
        const char* text;
    };
    // Codes are matched with their case, so "EN" is as unknown as "fr" or an empty code and gets
    // the first language. A key that is not there comes back as itself, which keeps a forgotten
    // text visible on the screen; the empty key gives an empty text by the same rule.
    const Case cases[] = {{"kr", "a", "가"}, {"en", "a", "A"},  {"EN", "a", "가"},
                          {"", "a", "가"},   {"fr", "a", "가"}, {"en", "missing", "missing"},
                          {"kr", "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(texts.say(c.code, c.key), c.text) << c.code << " " << c.key;
    ASSERT_NE(texts.language("en"), nullptr);
    EXPECT_EQ(texts.language("en")->name, "English");
    EXPECT_EQ(texts.language("en")->font, "NanumGothic");
    // Unlike say(), language() does not fall back on the first row, so a caller has to be ready
    // for null.
    EXPECT_EQ(texts.language("En"), nullptr);
    // No code is needed to ask for a key, because a load refuses languages whose keys differ.
    EXPECT_TRUE(texts.has("a"));
    EXPECT_FALSE(texts.has("b"));
}

TEST(LanguageTexts, AValueTakesEveryPlaceOfItsNameAndIsNotReadAgain) {
    struct Case {
        const char* text;
        const char* value;
        const char* filled;
    };
    // A place is the name with both braces: an unclosed "{slot" and a place of another name stay
    // as they are. The value "{slot}{slot}" shows that the search goes on after what was put in;
    // reading it again would fill it without end.
    const Case cases[] = {
        {"{slot}번 칸에 저장했어요", "3", "3번 칸에 저장했어요"},
        {"Slot {slot} of {slot}", "12", "Slot 12 of 12"},
        {"no place", "3", "no place"},
        {"{slot", "3", "{slot"},
        {"{other} {slot}", "3", "{other} 3"},
        {"{slot}", "{slot}{slot}", "{slot}{slot}"},
        {"", "3", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillIn(c.text, "slot", c.value), c.filled) << c.text;
}

// The game's own languages keep their codes, names and fonts.
TEST(LanguageTexts, TheGamesLanguagesAreKoreanFirstThenEnglish) {
    // The order is checked as well as the content, since the language in the first row is the one
    // an unknown code gets. A language added to the game needs its row here too.
    const std::vector<Language>& languages = gameTexts().languages();
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].code, "kr");
    EXPECT_EQ(languages[0].name, "한국어");
    EXPECT_EQ(languages[1].code, "en");
    EXPECT_EQ(languages[1].name, "English");
    for (const Language& l : languages)
        EXPECT_EQ(l.font, "NanumGothic") << l.code;
}

} // namespace
} // namespace dressup::testing
