#include "platform/scene/scene_expansion.h"

#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/scene_loader.h"

namespace dressup {

using nlohmann::json;

namespace {

class ExprParser {
  public:
    ExprParser(std::string_view s, const Vars& vars) : s_(s), vars_(vars) {}
    bool parse(long long& out, std::string& error) {
        if (!sum(out)) return error = error_, false;
        skip();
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
                if (op == '%')
                    v = 0;
                else if (__builtin_sub_overflow(0LL, v, &v))
                    return fail("value out of range");
            } else {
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

bool evaluateExpression(const std::string& expr, const Vars& vars, long long& out,
                        std::string& error) {
    return ExprParser(expr, vars).parse(out, error);
}

namespace {

// The text a category gives the name, if it gives one (the innermost first).
const std::string* textVariable(const Texts& texts, std::string_view expr) {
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
bool substituteText(const std::string& s, const Vars& vars, const Texts& texts, json& out,
                    std::string& error) {
    std::size_t open = s.find('{');
    if (open == std::string::npos) {
        out = s;
        return true;
    }
    std::string text;
    std::size_t i = 0;
    for (;;) {
        text.append(s, i, open - i);
        const std::size_t close = s.find('}', open);
        if (close == std::string::npos) return error = "unclosed '{' in \"" + s + "\"", false;
        const std::string_view inner = std::string_view(s).substr(open + 1, close - open - 1);
        const bool whole = open == 0 && close == s.size() - 1;
        if (const std::string* given = textVariable(texts, inner)) {
            if (whole) return out = *given, true;
            text += *given;
        } else {
            long long v;
            if (!ExprParser(inner, vars).parse(v, error)) {
                error = "in \"" + s + "\": " + error;
                return false;
            }
            if (whole) return out = v, true;
            text += std::to_string(v);
        }
        i = close + 1;
        open = s.find('{', i);
        if (open == std::string::npos) {
            text.append(s, i);
            break;
        }
    }
    out = std::move(text);
    return true;
}

} // namespace

bool isListRule(const json& j) {
    return j.is_object() && j.contains("item") && (j.contains("range") || j.contains("category"));
}

bool substitute(const json& v, const Vars& vars, const Texts& texts, json& out,
                std::string& error) {
    if (v.is_string())
        return substituteText(v.get_ref<const std::string&>(), vars, texts, out, error);
    if (v.is_array()) {
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        items.reserve(v.size());
        for (const auto& item : v)
            if (!substitute(item, vars, texts, items.emplace_back(), error)) return false;
        return true;
    }
    if (v.is_object()) {
        out = json::object();
        auto& fields = out.get_ref<json::object_t&>();
        // A list rule's item waits for its own variables.
        const bool rule = isListRule(v);
        for (const auto& [k, item] : v.items()) {
            json& field = fields.emplace_hint(fields.end(), k, json())->second;
            if (rule && k != "range")
                field = item;
            else if (!substitute(item, vars, texts, field, error))
                return false;
        }
        return true;
    }
    out = v;
    return true;
}

bool needsSubstitution(const json& j) {
    if (j.is_string()) return j.get_ref<const std::string&>().find('{') != std::string::npos;
    if (j.is_array() || j.is_object())
        for (const auto& item : j)
            if (needsSubstitution(item)) return true;
    return false;
}

namespace {
bool checkRange(long long from, long long to, std::string& error) {
    if (from < -kMaxRangeBound || from > kMaxRangeBound || to < -kMaxRangeBound ||
        to > kMaxRangeBound)
        return error = "range bounds must lie within -" + std::to_string(kMaxRangeBound) + " and " +
                       std::to_string(kMaxRangeBound),
               false;
    if (to - from > kMaxRangeSpan) return error = "range too long", false;
    return true;
}
} // namespace

bool readRange(const json& rule, Vars& vars, long long& from, long long& to, std::string& var,
               std::string& error) {
    auto num = [&](const json& v, long long& out) {
        if (v.is_number_integer()) return out = v.get<long long>(), true;
        if (v.is_string()) return evaluateExpression(v.get<std::string>(), vars, out, error);
        error = "range bounds must be integers or expressions";
        return false;
    };
    if (rule.is_array()) {
        if (rule.size() != 2) return error = "a range is [from, to]", false;
        return num(rule[0], from) && num(rule[1], to) && checkRange(from, to, error);
    }
    if (!rule.is_object() || !rule.contains("from") || !rule.contains("to"))
        return error = "repeat needs \"from\" and \"to\"", false;
    if (rule.contains("var")) {
        if (!rule["var"].is_string()) return error = "\"var\" must be a name", false;
        var = rule["var"].get<std::string>();
    }
    return num(rule["from"], from) && num(rule["to"], to) && checkRange(from, to, error);
}

bool hasListRange(const json& j) {
    if (isListRule(j)) return true;
    if (j.is_array() || j.is_object())
        for (const auto& item : j)
            if (hasListRange(item)) return true;
    return false;
}

bool categoryItems(const SceneCategories* categories, const json& name, int& count,
                   std::string& error) {
    if (!name.is_string()) return error = "\"category\" names a category", false;
    const std::string& category = name.get_ref<const std::string&>();
    count = categories ? categories->items(category) : -1;
    if (count < 0) return error = "no category \"" + category + "\" in the wardrobe", false;
    return true;
}

namespace {
// The values of one list rule (a range's or a category's), in order.
bool expandRule(const json& rule, ListScope& scope, json& out, std::string& error) {
    long long from = 1, to = 0;
    if (rule.contains("as") && !rule["as"].is_string())
        return error = "\"as\" must be a name", false;
    std::string var = rule.value("as", std::string("i"));
    const json* category = rule.contains("category") ? &rule["category"] : nullptr;
    if (category) {
        int count;
        if (!categoryItems(scope.categories, *category, count, error)) return false;
        to = count;
    } else if (!readRange(rule["range"], scope.vars, from, to, var, error)) {
        return false;
    }
    if (to >= from && (scope.budget -= to - from + 1) < 0)
        return error = "lists expand to more than " + std::to_string(kMaxListValues) + " values",
               false;
    for (long long n = from; n <= to; ++n) {
        const std::size_t numbers = scope.vars.size(), texts = scope.texts.size();
        if (category)
            scope.categories->values(category->get_ref<const std::string&>(), int(n), scope.vars,
                                     scope.texts);
        scope.vars.emplace_back(var, n);
        json value;
        const bool ok = substitute(rule["item"], scope.vars, scope.texts, value, error) &&
                        expandLists(value, scope, error);
        scope.vars.resize(numbers);
        scope.texts.resize(texts);
        if (!ok) return false;
        out.push_back(std::move(value));
    }
    return true;
}
} // namespace

bool expandLists(json& j, ListScope& scope, std::string& error) {
    if (j.is_object()) {
        if (isListRule(j)) {
            json list = json::array();
            if (!expandRule(j, scope, list, error)) return false;
            j = std::move(list);
            return true;
        }
        for (auto& [k, v] : j.items())
            if (!expandLists(v, scope, error)) return false;
        return true;
    }
    if (!j.is_array()) return true;
    json out = json::array();
    for (auto& item : j) {
        if (isListRule(item)) {
            if (!expandRule(item, scope, out, error)) return false;
        } else {
            if (!expandLists(item, scope, error)) return false;
            out.push_back(std::move(item));
        }
    }
    j = std::move(out);
    return true;
}

} // namespace dressup
