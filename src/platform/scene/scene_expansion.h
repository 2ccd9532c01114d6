#pragma once
// The compact forms of scene files made whole (scene_loader.h tells the forms):
// "{expr}" in texts, the ranges of repeated objects and of lists, and the
// repeats and lists over a category's items.
//
// Rules:
// - Expressions are integers, variables, + - * / % and parentheses; an
//   overflow, a division by zero or an unknown variable is an error.
// - A range spans at most kMaxRangeSpan, between bounds within
//   ±kMaxRangeBound; the lists of one scene make at most kMaxListValues values.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/scene_loader.h"

namespace dressup {

using Vars = SceneNumbers;
using Texts = SceneTexts; // the text variables of categories' items

inline constexpr long long kMaxRangeSpan = 100000;
inline constexpr long long kMaxRangeBound = 1LL << 40;
inline constexpr long long kMaxListValues = 200000;

// A list element that stands for several values: a range's or a category's.
bool isListRule(const nlohmann::json& j);

// Writes the value with {expr} replaced in its texts into out (a text that is
// only {expr} becomes a number, or the text of a text variable), building the
// copy as it goes: a repeated object's values are made once per copy, not
// copied and then rewritten. A list rule keeps its item for the item's own
// variables.
bool substitute(const nlohmann::json& v, const Vars& vars, const Texts& texts, nlohmann::json& out,
                std::string& error);

// Whether substitute could change the value: a text in it holds a '{'.
bool needsSubstitution(const nlohmann::json& j);

// Reads a range, [from, to] or {"var", "from", "to"}, its bounds integers or
// expressions; var is left as it is unless the range names one.
bool readRange(const nlohmann::json& rule, Vars& vars, long long& from, long long& to,
               std::string& var, std::string& error);

// Whether expandLists would change the value: it holds a list rule.
bool hasListRange(const nlohmann::json& j);

// The number of items of the category a repeat or list names, or false.
bool categoryItems(const SceneCategories* categories, const nlohmann::json& name, int& count,
                   std::string& error);

// What expandLists reads and keeps: the variables, the game's categories and
// how many more values lists may make.
struct ListScope {
    Vars& vars;
    Texts& texts;
    const SceneCategories* categories;
    long long& budget;
};

// Expands the list rules of lists (recursively through the value).
bool expandLists(nlohmann::json& j, ListScope& scope, std::string& error);

} // namespace dressup
