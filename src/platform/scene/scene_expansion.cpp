/*
 * Works out the compact forms of scene values: integer expressions, "{expr}" in texts, and rules
 * that stand for many copies. substitute gives texts to the expression parser and rebuilds the
 * lists and maps around them, while expandLists runs each list rule through forEachCopy, whose
 * callback substitutes the item and then expands the result. Copies work on two shared stacks,
 * vars and texts: a copy pushes its values, runs, and the stacks are cut back to their former
 * size. Lookups go from the back, so an inner copy's value hides an outer one of the same name.
 * New values are put in the arena.
 */
#include "platform/scene/scene_expansion.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "platform/scene/scene_loader.h"

namespace dressup {

namespace {

// One method per level of precedence, each calling the next tighter one and leaving pos_ just
// after what it read. For "2+3*4", sum gets 2 from product, sees the +, and asks product again,
// which takes 3*4 whole as 12; the result is 14. It holds a view and a reference, so the text and
// the variables must outlive it.
class ExprParser {
  public:
    ExprParser(std::string_view s, const Vars& vars) : s_(s), vars_(vars) {}
    // The whole text has to be used up: "3 4" reads 3 and then fails on the 4. By then out is
    // already written, so its value means something only when true comes back.
    bool parse(long long& out, std::string& error) {
        // The comma first sets error and then makes false the value returned; the same form is
        // used throughout this file.
        if (!sum(out)) return error = error_, false;
        skip();
        if (pos_ != s_.size())
            return error = "unexpected '" + std::string(s_.substr(pos_)) + "'", false;
        return true;
    }

  private:
    void skip() {
        // The cast matters for bytes above 127: where char is signed they are negative, and
        // isspace, isdigit and isalpha are undefined for such values.
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    bool fail(std::string m) {
        error_ = std::move(m);
        return false;
    }
    // A loop rather than a recursion on the right side, so that equal operators group from the
    // left: 10-3-2 is 5, not 9.
    bool sum(long long& v) {
        if (!product(v)) return false;
        for (;;) {
            skip();
            // A character that is no + or - is left unread for the caller: inside parentheses atom
            // expects ')' there, and at the top parse reports it.
            if (pos_ >= s_.size() || (s_[pos_] != '+' && s_[pos_] != '-')) return true;
            const char op = s_[pos_++];
            long long r;
            if (!product(r)) return false;
            // The builtins tell of an overflow by returning true; a plain + or - on signed numbers
            // would be undefined there.
            if (op == '+' ? __builtin_add_overflow(v, r, &v) : __builtin_sub_overflow(v, r, &v))
                return fail("value out of range");
        }
    }
    // Division cuts toward zero and the remainder takes the sign of the left side, as in C++: -7/2
    // is -3 and -7%2 is -1.
    bool product(long long& v) {
        if (!unary(v)) return false;
        for (;;) {
            skip();
            if (pos_ >= s_.size() || (s_[pos_] != '*' && s_[pos_] != '/' && s_[pos_] != '%'))
                return true;
            const char op = s_[pos_++];
            long long r;
            if (!unary(r)) return false;
            if (op == '*') {
                if (__builtin_mul_overflow(v, r, &v)) return fail("value out of range");
            } else if (r == 0) {
                // Stands for both / and %, which are undefined for a zero divisor.
                return fail("division by zero");
            } else if (r == -1) { // the one divisor that can overflow
                // The smallest long long divided by -1 does not fit, and its % is undefined as
                // well. A remainder by -1 is 0 for every number, so it is set without dividing;
                // the quotient is a checked negation.
                if (op == '%')
                    v = 0;
                else if (__builtin_sub_overflow(0LL, v, &v))
                    return fail("value out of range");
            } else {
                v = op == '/' ? v / r : v % r;
            }
        }
    }
    // Calls itself after a minus, so "--3" is 3, and product uses it for its right side too, so
    // "2*-3" reads. There is no such sign for plus: "+3" reaches atom and is an unexpected
    // character.
    bool unary(long long& v) {
        skip();
        if (pos_ < s_.size() && s_[pos_] == '-') {
            ++pos_;
            if (!unary(v)) return false;
            if (__builtin_sub_overflow(0LL, v, &v)) return fail("value out of range");
            return true;
        }
        return atom(v);
    }
    bool atom(long long& v) {
        skip();
        if (pos_ >= s_.size()) return fail("expression ends too early");
        const char c = s_[pos_];
        if (c == '(') {
            ++pos_;
            if (!sum(v)) return false;
            skip();
            if (pos_ >= s_.size() || s_[pos_] != ')') return fail("missing ')'");
            ++pos_;
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            v = 0;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                v = v * 10 + (s_[pos_++] - '0');
                // Tested after each digit, so v is at most ten times the limit plus 9 when it is
                // compared and cannot overflow, however many digits follow.
                if (v > (1LL << 40)) return fail("number too large");
            }
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // A name may hold digits but not start with one: "row2" is one name, while "2row"
            // reads the number 2 and leaves "row" as an unexpected rest.
            const std::size_t start = pos_;
            while (pos_ < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                ++pos_;
            const std::string_view name = s_.substr(start, pos_ - start);
            // From the back, so that the variable pushed last wins: in a repeat within a repeat,
            // the inner "i" hides the outer one.
            for (auto it = vars_.rbegin(); it != vars_.rend(); ++it)
                if (it->first == name) return v = it->second, true;
            return fail("unknown variable '" + std::string(name) + "'");
        }
        return fail(std::string("unexpected '") + c + "'");
    }

    const std::string_view s_;
    const Vars& vars_;
    std::size_t pos_ = 0;
    std::string error_;
};
} // namespace

bool evaluateExpression(std::string_view expr, const Vars& vars, long long& out,
                        std::string& error) {
    return ExprParser(expr, vars).parse(out, error);
}

namespace {

// The text a category gives the name, if it gives one (the innermost first).
const std::string* textVariable(const Texts& texts, std::string_view expr) {
    // Only spaces at the ends are dropped and the rest must equal a name, so "{ category }" is
    // found while "{category + 1}" goes to the expression parser. The pointer returned leads into
    // texts and holds only until texts changes.
    while (!expr.empty() && expr.front() == ' ')
        expr.remove_prefix(1);
    while (!expr.empty() && expr.back() == ' ')
        expr.remove_suffix(1);
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        if (it->first == expr) return &it->second;
    return nullptr;
}

// A text with {expr} replaced by the value of expr; a text that is only {expr}
// becomes a number, or the text of a text variable.
bool substituteText(std::string_view s, const Vars& vars, const Texts& texts, SceneArena& arena,
                    SceneValue& out, std::string& error) {
    // The loop counts on a '{' being there: without one, open is npos, no '}' is found and the
    // text is refused. substitute tests the brace flag before it sends a text here.
    std::size_t open = s.find('{');
    std::string text;
    std::size_t i = 0;
    for (;;) {
        // Takes over the plain part between the last '}' and this '{'. With i = 2 and j = 5,
        // "a{i}b{j}" grows as "a", "a2", "a2b", "a2b5".
        text.append(s, i, open - i);
        const std::size_t close = s.find('}', open);
        if (close == std::string::npos)
            return error = "unclosed '{' in \"" + std::string(s) + "\"", false;
        const std::string_view inner = s.substr(open + 1, close - open - 1);
        // True when the first brace opens the text and its '}' ends it. "{i}" is whole; "{i}{j}"
        // is not, as its first '}' is at 2 and the text ends at 5.
        const bool whole = open == 0 && close == s.size() - 1;
        // Text variables are asked before the parser, so a name that is in both texts and vars
        // gives its text.
        if (const std::string* given = textVariable(texts, inner)) {
            if (whole) return out = arena.text(*given), true;
            text += *given;
        } else {
            long long v;
            if (!ExprParser(inner, vars).parse(v, error)) {
                error = "in \"" + std::string(s) + "\": " + error;
                return false;
            }
            // Keeps the number a number: with i = 7, "{i}" becomes the integer 7, which a numeric
            // field can take, while "x{i}" becomes the text "x7".
            if (whole) return out = arena.integer(v), true;
            text += std::to_string(v);
        }
        i = close + 1;
        open = s.find('{', i);
        if (open == std::string::npos) {
            text.append(s, i);
            break;
        }
    }
    out = arena.text(text);
    return true;
}

} // namespace

bool substitute(const SceneValue& v, const Vars& vars, const Texts& texts, SceneArena& arena,
                SceneValue& out, std::string& error) {
    if (!(v.flags & SceneValue::kBrace)) return out = v, true;
    if (v.isText()) return substituteText(v.str(), vars, texts, arena, out, error);
    if (v.isList()) {
        SceneValue* items = arena.room<SceneValue>(v.count);
        for (std::size_t i = 0; i < v.count; ++i) {
            // The room has no values in it yet, so each one is constructed in place before the
            // call below writes to it.
            new (items + i) SceneValue();
            if (!substitute(v.items[i], vars, texts, arena, items[i], error)) return false;
        }
        out = arena.list(items, v.count);
        return true;
    }
    // A list rule's item, and the fields of a component's "each", wait for
    // their own variables, unless they have none (a "when" alone).
    const bool copies = v.contains("range") || v.contains("category") || v.contains("categories") ||
                        v.contains("pages");
    // The rule's other members are filled in at once from the outer variables. In {"range": [1,
    // "{n}"], "item": "{i}"} the bound becomes a number now, while "{i}" stays as written until
    // expandRule has an i for it.
    const std::string_view waiting = isListRule(v)          ? (copies ? "item" : "")
                                     : v.contains("fields") ? "fields"
                                                            : "";
    SceneMember* members = arena.room<SceneMember>(v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
        const SceneMember& m = v.members[i];
        // Built with the value as written, which is what the waiting member keeps; the others are
        // overwritten by their substituted value.
        new (members + i) SceneMember{m.key, m.value};
        if (m.key != waiting && !substitute(m.value, vars, texts, arena, members[i].value, error))
            return false;
    }
    out = arena.map(members, v.count);
    return true;
}

namespace {
// The bounds are tested before the span: once both lie within the limit, to - from cannot
// overflow. The span is the difference, so 0 to 100000 passes although it has 100001 numbers. A
// range whose end lies before its start passes too and makes no copies.
bool checkRange(long long from, long long to, std::string& error) {
    if (from < -kMaxRangeBound || from > kMaxRangeBound || to < -kMaxRangeBound ||
        to > kMaxRangeBound)
        return error = "range bounds must lie within -" + std::to_string(kMaxRangeBound) + " and " +
                       std::to_string(kMaxRangeBound),
               false;
    if (to - from > kMaxRangeSpan) return error = "range too long", false;
    return true;
}

// A text here is a bare expression, "n+1"; braces are not part of the expression language, so
// "{n+1}" works only where substitute has already turned it into a number.
bool bound(const SceneValue& v, const Vars& vars, long long& out, std::string& error) {
    if (v.isInteger()) return out = v.toInt64(), true;
    if (v.isText()) return evaluateExpression(v.str(), vars, out, error);
    error = "range bounds must be integers or expressions";
    return false;
}
} // namespace

bool readBounds(const SceneValue& first, const SceneValue& last, const Vars& vars, long long& from,
                long long& to, std::string& error) {
    return bound(first, vars, from, error) && bound(last, vars, to, error) &&
           checkRange(from, to, error);
}

bool readRangeVar(const SceneValue& rule, std::string& var, std::string& error) {
    if (const SceneValue* name = rule.find("var")) {
        if (!name->isText()) return error = "\"var\" must be a name", false;
        var = name->string();
    }
    return true;
}

bool readRange(const SceneValue& rule, const Vars& vars, long long& from, long long& to,
               std::string& var, std::string& error) {
    // The pair has no place for a name, so var keeps what the caller put there.
    if (rule.isList()) {
        if (rule.size() != 2) return error = "a range is [from, to]", false;
        return readBounds(rule[0], rule[1], vars, from, to, error);
    }
    const SceneValue* first = rule.find("from");
    const SceneValue* last = rule.find("to");
    if (!first || !last) return error = "repeat needs \"from\" and \"to\"", false;
    return readRangeVar(rule, var, error) && readBounds(*first, *last, vars, from, to, error);
}

namespace {

// The category a rule names, as written or through a text variable ("{category}").
bool categoryName(const SceneValue& v, const char* key, const Texts& texts,
                  const SceneCategories* categories, std::string& name, std::string& error) {
    if (!v.isText()) return error = "\"" + std::string(key) + "\" names a category", false;
    std::string_view s = v.str();
    // A name in braces that is no text variable keeps its braces and is then looked up as a
    // category like that.
    if (s.size() > 2 && s.front() == '{' && s.back() == '}')
        if (const std::string* given = textVariable(texts, s.substr(1, s.size() - 2))) s = *given;
    name = std::string(s);
    // A null categories fails here, so a caller that got true may use the pointer. A negative
    // count means an unknown category; an empty one, with 0 items, is accepted.
    if (!categories || categories->items(name) < 0)
        return error = "no category \"" + name + "\" in the wardrobe", false;
    return true;
}

// What a rule runs over, read before its first copy.
struct Copies {
    enum Kind { Numbers, Items, Pages, Categories, Once } kind = Numbers;
    // The pages, the categories and the single copy of a lone "when" set only the end, and so
    // count from 1. Left alone, the two bounds are an empty range.
    long long from = 1, to = 0;
    std::string var = "i";
    std::string category;           // of Items and Pages
    std::vector<std::string> names; // of Categories
};

bool readItems(const SceneValue& rule, const Vars& vars, const SceneCategories& categories,
               SceneArena& arena, Copies& c, std::string& error) {
    const long long count = categories.items(c.category);
    const SceneValue* first = rule.find("from");
    const SceneValue* last = rule.find("to");
    // "from" and "to" are optional and narrow the run: in a category of 12 items, "from": 3 alone
    // gives items 3 to 12.
    if (!readBounds(first ? *first : arena.integer(1), last ? *last : arena.integer(count), vars,
                    c.from, c.to, error))
        return false;
    // Items are numbered from 1, so a "from" of 0 is an error. An empty category still passes by
    // default: 1 to 0 is within the limits and makes no copies.
    if (c.from < 1 || c.to > count)
        return error = "items " + std::to_string(c.from) + " to " + std::to_string(c.to) + " of " +
                       c.category + ", which has " + std::to_string(count),
               false;
    return true;
}

bool readCopies(const SceneValue& rule, const Vars& vars, const Texts& texts,
                const SceneCategories* categories, SceneArena& arena, Copies& c,
                std::string& error) {
    // Read before "var", so "var" wins where a rule has both; a "var" inside a "range" object is
    // read later still and wins over them.
    if (const SceneValue* as = rule.find("as")) {
        if (!as->isText()) return error = "\"as\" must be a name", false;
        c.var = as->string();
    }
    if (!readRangeVar(rule, c.var, error)) return false;
    if (const SceneValue* which = rule.find("categories")) {
        c.kind = Copies::Categories;
        // Without a wardrobe, true gives no names and so no copies, without an error; naming a
        // category without one is an error.
        if (which->isBool() && which->boolean) {
            if (categories) c.names = categories->names();
        } else if (!which->isText()) {
            return error = "\"categories\" is true or names a category", false;
        } else if (!categoryName(*which, "categories", texts, categories, c.names.emplace_back(),
                                 error)) {
            return false;
        }
        // One copy per name, counted from 1: copy n is about names[n - 1].
        c.to = (long long)c.names.size();
    } else if (const SceneValue* paged = rule.find("pages")) {
        c.kind = Copies::Pages;
        if (!categoryName(*paged, "pages", texts, categories, c.category, error)) return false;
        c.to = categories->pages(c.category);
    } else if (const SceneValue* category = rule.find("category")) {
        c.kind = Copies::Items;
        if (!categoryName(*category, "category", texts, categories, c.category, error) ||
            !readItems(rule, vars, *categories, arena, c, error))
            return false;
    } else if (const SceneValue* range = rule.find("range")) {
        if (!readRange(*range, vars, c.from, c.to, c.var, error)) return false;
    } else if (rule.contains("when") && !rule.contains("from") && !rule.contains("to")) {
        // With a "from" or a "to" beside it, "when" filters a plain range instead, which the next
        // branch reads.
        c.kind = Copies::Once;
        c.to = 1;
    } else if (!readRange(rule, vars, c.from, c.to, c.var, error)) {
        return false;
    }
    return true;
}

// The copy's own values, before its number and its "let"s.
void addValues(const Copies& c, long long n, const SceneCategories* categories, Vars& vars,
               Texts& texts) {
    // categories is used without a null test: items and pages come from a category that
    // categoryName found, and without a wardrobe the list of names is empty, so no copy gets here.
    switch (c.kind) {
    case Copies::Items:
        categories->values(c.category, int(n), vars, texts);
        break;
    case Copies::Pages: {
        // An inner rule can run over the page's items with the range ["first", "last"], since its
        // bounds are expressions.
        const auto [first, last] = categories->pageItems(c.category, int(n));
        vars.emplace_back("first", first);
        vars.emplace_back("last", last);
        break;
    }
    case Copies::Categories:
        categories->categoryValues(c.names[std::size_t(n) - 1], vars, texts);
        break;
    case Copies::Numbers:
    case Copies::Once:
        break;
    }
}

bool truth(const SceneValue& v, const Vars& vars, bool& out, std::string& error) {
    if (v.isBool()) return out = v.boolean, true;
    long long n = 0;
    if (v.isInteger())
        n = v.toInt64();
    else if (!v.isText() || !evaluateExpression(v.str(), vars, n, error))
        return error = "when: " + (error.empty() ? "a number or an expression" : error), false;
    // Any number but 0 counts as true, negative ones too: "i % 2" keeps the copies with an odd i.
    out = n != 0;
    return true;
}

// Adds the copy's variables; false (with no error) leaves the copy out.
bool enterCopy(const SceneValue& rule, const Copies& c, long long n,
               const SceneCategories* categories, Vars& vars, Texts& texts, bool& made,
               std::string& error) {
    addValues(c, n, categories, vars, texts);
    // A lone "when" has no number of its own, so an "i" from an outer copy stays visible inside
    // it.
    if (c.kind != Copies::Once) vars.emplace_back(c.var, n);
    if (const SceneValue* let = rule.find("let")) {
        if (!let->isMap()) return error = "\"let\" maps names to expressions", false;
        // Each "let" is pushed before the next is read, so a later one can use it. With i = 3,
        // "(i-1)/2" gives 1 and "(i-1)%2" gives 0, a row and a column in a grid two wide.
        for (const SceneMember* m = let->memberBegin(); m != let->memberEnd(); ++m) {
            long long v;
            if (!m->value.isText() || !evaluateExpression(m->value.str(), vars, v, error))
                return error = "let " + std::string(m->key) + ": " + error, false;
            vars.emplace_back(std::string(m->key), v);
        }
    }
    // "when" comes last, so that it can use the copy's number and its "let"s.
    made = true;
    if (const SceneValue* when = rule.find("when")) return truth(*when, vars, made, error);
    return true;
}

} // namespace

bool forEachCopy(const SceneValue& rule, Vars& vars, Texts& texts,
                 const SceneCategories* categories, SceneArena& arena, long long* budget,
                 const std::function<bool()>& make, std::string& error) {
    // Read in full before the first copy, so the bounds cannot depend on the copies' own
    // variables.
    Copies c;
    if (!readCopies(rule, vars, texts, categories, arena, c, error)) return false;
    // The whole range is paid for before a copy is made, those that "when" leaves out included:
    // ten copies of which two stay cost ten. An empty range is passed over, as 5 to 1 would
    // subtract -3 and so add to the budget.
    if (budget && c.to >= c.from && (*budget -= c.to - c.from + 1) < 0)
        return error = "lists expand to more than " + std::to_string(kMaxListValues) + " values",
               false;
    for (long long n = c.from; n <= c.to; ++n) {
        const std::size_t numbers = vars.size(), given = texts.size();
        bool made = false;
        const bool ok =
            enterCopy(rule, c, n, categories, vars, texts, made, error) && (!made || make());
        // Cut back before ok is looked at, so that a failed copy leaves the stacks as it found
        // them too. Nested copies use the same stacks and must leave what lies below their own
        // values alone.
        vars.resize(numbers);
        texts.resize(given);
        if (!ok) return false;
    }
    return true;
}

namespace {
// The values of one list rule, in order.
bool expandRule(const SceneValue& rule, ListScope& scope, std::vector<SceneValue>& out,
                std::string& error) {
    // Taken without a test, so only a value that isListRule accepts may come here.
    const SceneValue& item = *rule.find("item");
    return forEachCopy(
        rule, scope.vars, scope.texts, scope.categories, scope.arena, &scope.budget,
        [&] {
            SceneValue value, expanded;
            // In this order, because an inner list rule may need the outer copy's variables for
            // its bounds. An item that is itself a list rule becomes one value, a list within the
            // list: 1 to 3 inside 1 to 2 gives [[1, 2, 3], [1, 2, 3]].
            if (!substitute(item, scope.vars, scope.texts, scope.arena, value, error) ||
                !expandLists(value, scope, expanded, error))
                return false;
            out.push_back(expanded);
            return true;
        },
        error);
}
} // namespace

bool expandLists(const SceneValue& v, ListScope& scope, SceneValue& out, std::string& error) {
    if (!(v.flags & SceneValue::kListRule)) return out = v, true;
    std::vector<SceneValue> items;
    if (v.isMap()) {
        if (isListRule(v)) {
            if (!expandRule(v, scope, items, error)) return false;
            // items ends with this call, so its values go to the arena.
            out = scope.arena.listCopy(items.data(), items.size());
            return true;
        }
        SceneMember* members = scope.arena.room<SceneMember>(v.count);
        for (std::size_t i = 0; i < v.count; ++i) {
            new (members + i) SceneMember{v.members[i].key, SceneValue()};
            if (!expandLists(v.members[i].value, scope, members[i].value, error)) return false;
        }
        out = scope.arena.map(members, v.count);
        return true;
    }
    for (const SceneValue& item : v) {
        if (isListRule(item)) {
            // A rule among a list's items adds its values to that list: [0, {"range": [1, 3],
            // "item": "{i}"}, 9] becomes [0, 1, 2, 3, 9]. One that makes no copies leaves no
            // trace.
            if (!expandRule(item, scope, items, error)) return false;
        } else {
            // The reference to the new last item holds during the call, since the nested call
            // fills a vector of its own.
            if (!expandLists(item, scope, items.emplace_back(), error)) return false;
        }
    }
    out = scope.arena.listCopy(items.data(), items.size());
    return true;
}

} // namespace dressup
