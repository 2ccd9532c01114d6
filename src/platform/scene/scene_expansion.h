#pragma once
// The compact forms of scene files made whole (scene_loader.h tells the forms):
// "{expr}" in texts, the ranges of repeated objects and of lists.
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

namespace dressup {

using Vars = std::vector<std::pair<std::string, long long>>;

inline constexpr long long kMaxRangeSpan = 100000;
inline constexpr long long kMaxRangeBound = 1LL << 40;
inline constexpr long long kMaxListValues = 200000;

// Writes the value with {expr} replaced in its texts into out (a text that is
// only {expr} becomes a number), building the copy as it goes: a repeated
// object's values are made once per copy, not copied and then rewritten. A
// list's {"range", "item"} keeps its item for the item's own variable.
bool substitute(const nlohmann::json& v, const Vars& vars, nlohmann::json& out, std::string& error);

// Whether substitute could change the value: a text in it holds a '{'.
bool needsSubstitution(const nlohmann::json& j);

// Reads a range, [from, to] or {"var", "from", "to"}, its bounds integers or
// expressions; var is left as it is unless the range names one.
bool readRange(const nlohmann::json& rule, Vars& vars, long long& from, long long& to,
               std::string& var, std::string& error);

// Whether expandLists would change the value: it holds a {"range", "item"} object.
bool hasListRange(const nlohmann::json& j);

// Expands {"range": ..., "item": ...} elements of lists (recursively through
// the value); budget is how many more values ranges may make.
bool expandLists(nlohmann::json& j, Vars& vars, long long& budget, std::string& error);

} // namespace dressup
