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
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene_value.h"
#include "platform/scene/scene_loader.h"

namespace dressup {

using Vars = SceneNumbers;
using Texts = SceneTexts; // the text variables of categories' items

inline constexpr long long kMaxRangeSpan = 100000;
inline constexpr long long kMaxRangeBound = 1LL << 40;
inline constexpr long long kMaxListValues = 200000;

// Makes the value with {expr} replaced in its texts (a text that is only
// {expr} becomes a number, or the text of a text variable). Only the parts that
// change are made anew, in the arena; the rest is shared with the value as
// written. A list rule keeps its item for the item's own variables.
bool substitute(const SceneValue& v, const Vars& vars, const Texts& texts, SceneArena& arena,
                SceneValue& out, std::string& error);

// Reads a range, [from, to] or {"var", "from", "to"}, its bounds integers or
// expressions; var is left as it is unless the range names one.
bool readRange(const SceneValue& rule, const Vars& vars, long long& from, long long& to,
               std::string& var, std::string& error);
// Reads a range's two bounds, integers or expressions.
bool readBounds(const SceneValue& first, const SceneValue& last, const Vars& vars, long long& from,
                long long& to, std::string& error);
// Reads a range's "var", if it names one.
bool readRangeVar(const SceneValue& rule, std::string& var, std::string& error);

// Runs `make` once for every copy a repeat or a list rule makes (the forms are
// in scene_loader.h), with the copy's variables on vars and texts while it
// runs: its number, the values of its category, item or page, and its "let"s.
// A copy whose "when" is 0 is left out. When a budget is given, the copies
// are taken from it, and more than it holds is an error.
bool forEachCopy(const SceneValue& rule, Vars& vars, Texts& texts,
                 const SceneCategories* categories, SceneArena& arena, long long* budget,
                 const std::function<bool()>& make, std::string& error);

// What expandLists reads and keeps: the variables, the game's categories, how
// many more values lists may make and where the values go.
struct ListScope {
    Vars& vars;
    Texts& texts;
    const SceneCategories* categories;
    long long& budget;
    SceneArena& arena;
};

// Makes the value with the list rules of its lists expanded (recursively through it).
bool expandLists(const SceneValue& v, ListScope& scope, SceneValue& out, std::string& error);

} // namespace dressup
