/*
 * Turns scene data with variables and list rules into plain values. Integer expressions are
 * evaluated by a small parser, substitute puts their results in place of {expr}, and expandLists
 * replaces each rule by the values it stands for. A rule's item is substituted first and then
 * expanded again, so rules may nest. The nested calls share one ListScope, which carries the
 * variables in force, the arena that holds the results and the budget of values left.
 */
#include "platform/scene/scene_expansion.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "platform/scene/scene_loader.h"

namespace dressup {

namespace {

// A recursive descent parser with one method for each level of binding: sum calls product, product
// calls unary, unary calls atom. For 2+3*4, sum reads 2, then product returns 12, giving 14. It
// keeps only a view of the text and a reference to the variables, so both must outlive it.
class ExprParser {
  public:
    ExprParser(std::string_view s, const Vars& vars) : s_(s), vars_(vars) {}
    bool parse(long long& out, std::string& error) {
        if (!sum(out)) return error = error_, false;
        skip();
        // Whatever sum could not use is an error: "2 3" stops after the 2 and reports the 3.
        if (pos_ != s_.size())
            return error = "unexpected '" + std::string(s_.substr(pos_)) + "'", false;
        return true;
    }

  private:
    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    bool fail(std::string m) {
        error_ = std::move(m);
        return false;
    }
    bool sum(long long& v) {
        if (!product(v)) return false;
        // Folding each operand into v at once makes operators of one level group from the left:
        // 7-2-1 is 4.
        for (;;) {
            skip();
            if (pos_ >= s_.size() || (s_[pos_] != '+' && s_[pos_] != '-')) return true;
            const char op = s_[pos_++];
            long long r;
            if (!product(r)) return false;
            if (op == '+' ? __builtin_add_overflow(v, r, &v) : __builtin_sub_overflow(v, r, &v))
                return fail("value out of range");
        }
    }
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
                return fail("division by zero");
            } else if (r == -1) { // the one divisor that can overflow
                // Dividing the lowest long long by -1 overflows, and the processor may trap on it.
                // The remainder is 0 for any value, and the quotient is a checked negation.
                if (op == '%')
                    v = 0;
                else if (__builtin_sub_overflow(0LL, v, &v))
                    return fail("value out of range");
            } else {
                // Division rounds toward zero and the remainder takes the sign of the left side:
                // -7/2 is -3 and -7%2 is -1.
                v = op == '/' ? v / r : v % r;
            }
        }
    }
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
                // Checked after each digit, so v is at most 2^40 before it is multiplied by ten
                // and cannot overflow.
                if (v > (1LL << 40)) return fail("number too large");
            }
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = pos_;
            while (pos_ < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                ++pos_;
            const std::string_view name = s_.substr(start, pos_ - start);
            // Searched from the back, so an inner rule's variable hides an outer one of the same
            // name.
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
    // Only the outer spaces are dropped and the whole rest must match, so "{ name }" finds a text
    // while "{name+1}" goes on to the parser.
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
    // The loop starts as if a '{' was found; a text without one would be reported as unclosed.
    // substitute therefore sends only values flagged kBrace here.
    std::size_t open = s.find('{');
    std::string text;
    std::size_t i = 0;
    for (;;) {
        text.append(s, i, open - i);
        const std::size_t close = s.find('}', open);
        if (close == std::string::npos)
            return error = "unclosed '{' in \"" + std::string(s) + "\"", false;
        const std::string_view inner = s.substr(open + 1, close - open - 1);
        const bool whole = open == 0 && close == s.size() - 1;
        // Texts are tried before numbers, so a name given as both yields the text.
        if (const std::string* given = textVariable(texts, inner)) {
            if (whole) return out = arena.text(*given), true;
            text += *given;
        } else {
            long long v;
            if (!ExprParser(inner, vars).parse(v, error)) {
                error = "in \"" + std::string(s) + "\": " + error;
                return false;
            }
            // With i at 3, "{i}" becomes the integer 3 but "a{i}" becomes the text "a3".
            if (whole) return out = arena.integer(v), true;
            text += std::to_string(v);
        }
        i = close + 1;
        // The search goes on in the source text, not in the result, so braces within an inserted
        // text are not replaced in this pass.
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
    // The flag spares a walk through parts that hold no braces.
    if (!(v.flags & SceneValue::kBrace)) return out = v, true;
    if (v.isText()) return substituteText(v.str(), vars, texts, arena, out, error);
    if (v.isList()) {
        SceneValue* items = arena.room<SceneValue>(v.count);
        for (std::size_t i = 0; i < v.count; ++i) {
            new (items + i) SceneValue();
            if (!substitute(v.items[i], vars, texts, arena, items[i], error)) return false;
        }
        out = arena.list(items, v.count);
        return true;
    }
    // A list rule's item waits for its own variables.
    const bool rule = isListRule(v);
    SceneMember* members = arena.room<SceneMember>(v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
        const SceneMember& m = v.members[i];
        new (members + i) SceneMember{m.key, m.value};
        // Of a rule, only the range is filled in now. With an outer i at 3, the range [1, "{i}"]
        // becomes [1, 3], while "{i}" in the item stays for expandRule to fill in.
        if ((!rule || m.key == "range") &&
            !substitute(m.value, vars, texts, arena, members[i].value, error))
            return false;
    }
    out = arena.map(members, v.count);
    return true;
}

namespace {
bool checkRange(long long from, long long to, std::string& error) {
    // The bounds are checked before they are subtracted, which keeps the difference within twice
    // kMaxRangeBound. A range with to below from passes and is simply empty.
    if (from < -kMaxRangeBound || from > kMaxRangeBound || to < -kMaxRangeBound ||
        to > kMaxRangeBound)
        return error = "range bounds must lie within -" + std::to_string(kMaxRangeBound) + " and " +
                       std::to_string(kMaxRangeBound),
               false;
    if (to - from > kMaxRangeSpan) return error = "range too long", false;
    return true;
}

bool bound(const SceneValue& v, const Vars& vars, long long& out, std::string& error) {
    if (v.isInteger()) return out = v.toInt64(), true;
    // A text bound is an expression as it stands, without braces, such as "n-1".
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
    // Without a "var" the caller's name stays, so var must hold a default beforehand.
    if (const SceneValue* name = rule.find("var")) {
        if (!name->isText()) return error = "\"var\" must be a name", false;
        var = name->string();
    }
    return true;
}

bool readRange(const SceneValue& rule, const Vars& vars, long long& from, long long& to,
               std::string& var, std::string& error) {
    // The short form [from, to] has no place for a variable's name; the map form may carry one.
    if (rule.isList()) {
        if (rule.size() != 2) return error = "a range is [from, to]", false;
        return readBounds(rule[0], rule[1], vars, from, to, error);
    }
    const SceneValue* first = rule.find("from");
    const SceneValue* last = rule.find("to");
    if (!first || !last) return error = "repeat needs \"from\" and \"to\"", false;
    return readRangeVar(rule, var, error) && readBounds(*first, *last, vars, from, to, error);
}

bool categoryItems(const SceneCategories* categories, const SceneValue& name, int& count,
                   std::string& error) {
    if (!name.isText()) return error = "\"category\" names a category", false;
    // A negative count means there is no such category, which is also the answer when no
    // categories were given. A category with 0 items is valid.
    count = categories ? categories->items(name.str()) : -1;
    if (count < 0) return error = "no category \"" + name.string() + "\" in the wardrobe", false;
    return true;
}

namespace {
// The values of one list rule (a range's or a category's), in order.
bool expandRule(const SceneValue& rule, ListScope& scope, std::vector<SceneValue>& out,
                std::string& error) {
    // Callers pass only what isListRule accepts, as "range" and "item" are used below without a
    // check. Category items count from 1, so an empty category leaves to at 0 and the loop does
    // not run.
    long long from = 1, to = 0;
    const SceneValue* as = rule.find("as");
    if (as && !as->isText()) return error = "\"as\" must be a name", false;
    // The name is "i" unless "as" gives another, and a "var" in the range replaces either.
    std::string var = as ? as->string() : std::string("i");
    const SceneValue* category = rule.find("category");
    if (category) {
        int count;
        if (!categoryItems(scope.categories, *category, count, error)) return false;
        to = count;
    } else if (!readRange(*rule.find("range"), scope.vars, from, to, var, error)) {
        return false;
    }
    // Charged before the loop, so a list that is too long is never begun. Nested rules draw on the
    // same budget: an outer 1 to 3 around an inner 1 to 4 costs 3 + 3 * 4 = 15. An empty range is
    // left out, as its negative length would add to the budget.
    if (to >= from && (scope.budget -= to - from + 1) < 0)
        return error = "lists expand to more than " + std::to_string(kMaxListValues) + " values",
               false;
    const SceneValue& item = *rule.find("item");
    for (long long n = from; n <= to; ++n) {
        const std::size_t numbers = scope.vars.size(), texts = scope.texts.size();
        if (category) scope.categories->values(category->str(), int(n), scope.vars, scope.texts);
        // Added after the category's values, so among the numbers the rule's own variable is found
        // first.
        scope.vars.emplace_back(var, n);
        SceneValue value, expanded;
        // Substituting first gives a nested rule its range for this n. Its item is filled in
        // during expandLists, which still needs this n, so the variables are removed only after
        // both steps, and on failure too.
        const bool ok = substitute(item, scope.vars, scope.texts, scope.arena, value, error) &&
                        expandLists(value, scope, expanded, error);
        scope.vars.resize(numbers);
        scope.texts.resize(texts);
        if (!ok) return false;
        out.push_back(expanded);
    }
    return true;
}
} // namespace

bool expandLists(const SceneValue& v, ListScope& scope, SceneValue& out, std::string& error) {
    // A value without a rule anywhere in it is handed back as it is.
    if (!(v.flags & SceneValue::kListRule)) return out = v, true;
    std::vector<SceneValue> items;
    if (v.isMap()) {
        if (isListRule(v)) {
            if (!expandRule(v, scope, items, error)) return false;
            // A rule that stands as a map's member, or as another rule's item, becomes a list of
            // its own.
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
            // A rule directly in a list adds its values to that list: 0, a rule for 1 to 3 with
            // the item "{i}", then 9 gives [0, 1, 2, 3, 9]. A plain list inside stays nested.
            if (!expandRule(item, scope, items, error)) return false;
        } else {
            if (!expandLists(item, scope, items.emplace_back(), error)) return false;
        }
    }
    // The vector ends with this call, so its values are copied into the arena, which must live as
    // long as the result.
    out = scope.arena.listCopy(items.data(), items.size());
    return true;
}

} // namespace dressup
