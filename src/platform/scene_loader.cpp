/*
 * Builds a world of objects from a JSON scene: loadSceneFile reads and parses the text, and
 * loadSceneJson runs a Loader over it. The Loader works in two passes. The first walks the object
 * lists, follows includes, unrolls repeats, fills {expr} texts and creates objects and components;
 * the second expands list rules and loads the components' fields, by which time references can
 * reach objects written later in the file. Variables travel down as one stack that repeats and
 * rules push and pop. Errors return as text, an empty text meaning success, and a failed load
 * clears the world.
 */
#include "platform/scene_loader.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/registry.h"
#include "platform/world.h"

namespace dressup {

using nlohmann::json;
using Vars = std::vector<std::pair<std::string, long long>>;

// --- expressions -----------------------------------------------------------------

namespace {
// A recursive descent parser that computes as it reads. sum calls product, product calls unary,
// unary calls atom, and atom goes back to sum for parentheses, which gives * / % precedence over +
// and -: 2+3*4 is 14. They share pos_; the first failure sets error_ and false runs back up. The
// text and variables are held by reference and must outlive the parser.
class ExprParser {
public:
    ExprParser(const std::string& s, const Vars& vars) : s_(s), vars_(vars) {}
    bool parse(long long& out, std::string& error) {
        if (!sum(out)) return error = error_, false;
        skip();
        // sum stops at the first character it cannot use, so leftovers must be refused here: "2 3"
        // reads 2 and reports unexpected '3'.
        if (pos_ != s_.size()) return error = "unexpected '" + s_.substr(pos_) + "'", false;
        return true;
    }

private:
    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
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
                // The smallest 64-bit value divided by -1 has no 64-bit result, and % would trip
                // over the same division, though its answer is 0.
                if (op == '%') v = 0;
                else if (__builtin_sub_overflow(0LL, v, &v)) return fail("value out of range");
            } else {
                // Rounds toward zero as C++ does: -7/2 is -3 and -7%2 is -1.
                v = op == '/' ? v / r : v % r;
            }
        }
    }
    // Calls itself for a run of minus signs, so --3 is 3. The sign binds before * and /.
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
                // Tested after each digit, so v enters the next multiplication at no more than
                // 1099511627776, far from overflowing.
                if (v > (1LL << 40)) return fail("number too large");
            }
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = pos_;
            while (pos_ < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                ++pos_;
            const std::string name = s_.substr(start, pos_ - start);
            // Searched from the newest, so an inner variable hides an outer one of the same name:
            // with i=1 pushed and then i=5, i is 5.
            for (auto it = vars_.rbegin(); it != vars_.rend(); ++it)
                if (it->first == name) return v = it->second, true;
            return fail("unknown variable '" + name + "'");
        }
        return fail(std::string("unexpected '") + c + "'");
    }

    const std::string& s_;
    const Vars& vars_;
    std::size_t pos_ = 0;
    std::string error_;
};
} // namespace

// On failure out may already hold part of the result: "2+x" without an x leaves 2 there. It counts
// only when true is returned.
bool evaluateExpression(const std::string& expr, const Vars& vars, long long& out,
                        std::string& error) {
    return ExprParser(expr, vars).parse(out, error);
}

namespace {

// Replaces {expr} in texts; a text that is only {expr} becomes a number.
bool substitute(json& j, const Vars& vars, std::string& error) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.find('{') == std::string::npos) return true;
        std::string out;
        std::size_t i = 0;
        while (i < s.size()) {
            const std::size_t open = s.find('{', i);
            if (open == std::string::npos) {
                out += s.substr(i);
                break;
            }
            const std::size_t close = s.find('}', open);
            if (close == std::string::npos) return error = "unclosed '{' in \"" + s + "\"", false;
            out += s.substr(i, open - i);
            long long v;
            if (!evaluateExpression(s.substr(open + 1, close - open - 1), vars, v, error)) {
                error = "in \"" + s + "\": " + error;
                return false;
            }
            // One pair of braces spans the whole text, so the result is a number and not a text:
            // with i=3, "{i*10}" becomes 30, which a field such as "order" requires. "{i}{i}" does
            // not qualify, since its first '}' is not the last character, and becomes the text
            // "33".
            if (open == 0 && close == s.size() - 1) {
                j = v;
                return true;
            }
            out += std::to_string(v);
            i = close + 1;
        }
        j = out;
        return true;
    }
    if (j.is_object() && j.contains("range") && j.contains("item"))
        return substitute(j["range"], vars, error); // the item waits for its own variable
    if (j.is_array() || j.is_object()) {
        for (auto& item : j)
            if (!substitute(item, vars, error)) return false;
    }
    return true;
}

// A range spans at most this much (to - from), between bounds that leave room to count past them.
constexpr long long kMaxRangeSpan = 100000;
constexpr long long kMaxRangeBound = 1LL << 40;
// What one scene may expand to in all, objects and values of lists in components: some
// times the game's screens (about 2600 objects), short of a load that takes seconds.
constexpr long long kMaxObjects = 20000;
constexpr long long kMaxListValues = 200000;

// Bounds are tested before the span, so to - from cannot overflow. A range running backwards, such
// as 3 to 1, passes and yields nothing in the callers' loops. The span counts steps: 0 to 100000
// passes and makes 100001 values.
bool checkRange(long long from, long long to, std::string& error) {
    if (from < -kMaxRangeBound || from > kMaxRangeBound || to < -kMaxRangeBound ||
        to > kMaxRangeBound)
        return error = "range bounds must lie within -" + std::to_string(kMaxRangeBound) +
                       " and " + std::to_string(kMaxRangeBound),
               false;
    if (to - from > kMaxRangeSpan) return error = "range too long", false;
    return true;
}

// Reads both forms of a range: a pair such as [1, "n*2"], or an object with "from", "to" and an
// optional "var". Without "var" the caller's name in var stays. The bounds are evaluated before
// the loop variable is pushed, so they see the variables outside the range.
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

// Expands {"range": ...} elements of lists (recursively through the value);
// budget is how many more values ranges may make.
bool expandLists(json& j, Vars& vars, long long& budget, std::string& error) {
    if (j.is_object()) {
        if (j.contains("range") && j.contains("item")) {
            // A rule standing alone, as a field's value, is wrapped in a list so the code for
            // lists below can expand it: {"range": [1, 3], "item": "{i}"} becomes [1, 2, 3].
            json list = json::array();
            list.push_back(j);
            if (!expandLists(list, vars, budget, error)) return false;
            j = std::move(list);
            return true;
        }
        for (auto& [k, v] : j.items())
            if (!expandLists(v, vars, budget, error)) return false;
        return true;
    }
    if (!j.is_array()) return true;
    // Built anew, because a rule is replaced by all its values at its own place: "a", a rule for 1
    // to 2 with "b{i}", and "c" become "a", "b1", "b2", "c".
    json out = json::array();
    for (auto& item : j) {
        if (item.is_object() && item.contains("range") && item.contains("item")) {
            long long from, to;
            if (item.contains("as") && !item["as"].is_string())
                return error = "\"as\" must be a name", false;
            // The name comes from "as", or is i; a "var" inside the range overrides both.
            std::string var = item.value("as", std::string("i"));
            if (!readRange(item["range"], vars, from, to, var, error)) return false;
            // Paid before the values are made, and inner rules pay again for each outer value: 10
            // outer values with 5 inner ones cost 10 + 10 * 5 = 60. A backwards range is skipped,
            // since its count can be negative and would raise the budget.
            if (to >= from && (budget -= to - from + 1) < 0)
                return error = "lists expand to more than " + std::to_string(kMaxListValues) +
                               " values",
                       false;
            for (long long n = from; n <= to; ++n) {
                // A fresh copy for each n, since substitute overwrites the texts it fills.
                json value = item["item"];
                vars.emplace_back(var, n);
                // substitute first fills this level and the bounds of inner rules; expandLists
                // then handles the inner rules, whose items can use this variable because it is
                // still on the stack.
                const bool ok = substitute(value, vars, error) &&
                                expandLists(value, vars, budget, error);
                vars.pop_back();
                if (!ok) return false;
                out.push_back(std::move(value));
            }
        } else {
            if (!expandLists(item, vars, budget, error)) return false;
            out.push_back(std::move(item));
        }
    }
    j = std::move(out);
    return true;
}

// A component made in the first pass whose fields wait for the second. data is a copy with the
// repeat variables filled in; file and object serve the error messages, file being the included
// one where that applies.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    json data;
    std::string file;
    ObjectRef object;
};

// Holds the state of one load and answers, as LoadContext, the lookups that fields make while they
// load. The calls in load are ordered: objects fills created_ and pending_, indexNames builds
// names_ from created_, and assign needs names_ for references by name. A private step that
// returns false has put its message in error_, and the load ends there.
class Loader : public LoadContext {
public:
    Loader(World& world, const SceneLoadOptions& options) : world_(world), options_(options) {}

    std::string load(const json& scene, const std::string& file) {
        if (!scene.is_object()) return file + ": a scene is a JSON object";
        for (const auto& [k, v] : scene.items())
            if (k != "objects" && k != "templates")
                return file + ": unknown key \"" + k + "\" (expected objects, templates)";
        Vars vars;
        for (const char* section : {"objects", "templates"}) {
            if (!scene.contains(section)) continue;
            if (!scene[section].is_array())
                return file + ": \"" + section + "\" must be a list of objects";
            const bool templ = std::string(section) == "templates";
            if (!objects(scene[section], {}, templ, file, vars, 0)) return error_;
        }
        indexNames();
        for (PendingComponent& p : pending_)
            if (!assign(p)) return error_;
        for (const SceneCheck& check : options_.checks) {
            const std::string e = check(world_);
            if (!e.empty()) return file + ": " + e;
        }
        return "";
    }

    // LoadContext
    bool object(const std::string& name, ObjectRef& out, std::string& error) override {
        // A slash marks a path, looked up in the world. A plain name is looked up among the
        // objects this load created, templates included, and must be unique there.
        if (name.find('/') != std::string::npos) {
            out = world_.lookup(name);
            if (out.empty()) return error = "no object at path \"" + name + "\"", false;
            return true;
        }
        auto it = names_.find(name);
        if (it == names_.end()) return error = "no object named \"" + name + "\"", false;
        if (it->second.size() > 1)
            return error = std::to_string(it->second.size()) + " objects are named \"" + name +
                           "\"; use a path",
                   false;
        out = it->second.front();
        return true;
    }
    bool component(const std::string& name, std::type_index type, std::uint32_t& index,
                   std::uint32_t& generation, std::string& error) override {
        ObjectRef ref;
        if (!object(name, ref, error)) return false;
        for (Component* c : world_.get(ref)->components()) {
            // Compares the exact type of the component, so one derived from type does not match.
            // The first match wins.
            if (std::type_index(typeid(*c)) == type) {
                const auto r = c->self<Component>();
                index = r.index;
                generation = r.generation;
                return true;
            }
        }
        const TypeInfo* info = world_.registry().find(type);
        error = "object \"" + name + "\" has no " + (info ? info->name : "such") + " component";
        return false;
    }
    Sprite sprite(const std::string& name, std::string& error) override {
        Sprite s = world_.resources().sprite(name);
        if (s.empty()) error = "no sprite \"" + name + "\" in the packaged resources";
        return s;
    }
    AudioClip audio(const std::string& name, std::string& error) override {
        AudioClip clip = world_.resources().audio(name);
        if (clip.path.empty()) error = "no sound \"" + name + "\" in the packaged resources";
        return clip;
    }
    const TypeRegistry& registry() const override { return world_.registry(); }

private:
    bool fail(const std::string& file, const std::string& where, const std::string& what) {
        error_ = file + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

    bool objects(const json& list, ObjectRef parent, bool templ, const std::string& file,
                 Vars& vars, int depth) {
        // Children, includes and repeats each go one level down, so this also ends a file that
        // includes itself. Children of a repeated object lie two levels below the repeat.
        if (depth > 64) return fail(file, world_.pathOf(parent), "objects nested too deeply");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& o = list[i];
            const std::string where = (parent.empty() ? std::string("objects") : world_.pathOf(parent)) +
                                      "[" + std::to_string(i) + "]";
            if (!o.is_object()) return fail(file, where, "an object must be a JSON object");
            if (o.contains("include")) {
                if (!include(o, parent, templ, file, vars, depth, where)) return false;
            } else if (o.contains("repeat")) {
                if (!repeat(o, parent, templ, file, vars, depth, where)) return false;
            } else if (!one(o, parent, templ, file, vars, depth, where)) {
                return false;
            }
        }
        return true;
    }

    bool include(const json& o, ObjectRef parent, bool templ, const std::string& file,
                 Vars& vars, int depth, const std::string& where) {
        if (!o["include"].is_string()) return fail(file, where, "\"include\" names a file");
        const std::string rel = o["include"].get<std::string>();
        if (rel.empty() || rel.front() == '/' || rel.find("..") != std::string::npos)
            return fail(file, where, "include \"" + rel + "\" must stay inside the scenes folder");
        // Counted over the whole load, so an include inside a repeat counts once per round; the
        // 257th fails.
        if (++includes_ > 256) return fail(file, where, "too many includes");
        const std::string path = options_.scenesDir + "/" + rel;
        std::error_code ec;
        std::ifstream in(path);
        // A folder opens as a file but throws from the stream when it is read.
        if (!std::filesystem::is_regular_file(path, ec) || !in)
            return fail(file, where, "cannot read included file \"" + rel + "\"");
        std::stringstream text;
        text << in.rdbuf();
        json data = json::parse(text.str(), nullptr, false);
        if (data.is_discarded()) return fail(rel, "", "not valid JSON");
        // A whole scene file can be included too: its "objects" are taken and its other keys are
        // not read.
        if (data.is_object() && data.contains("objects")) data = data["objects"];
        if (!data.is_array()) return fail(rel, "", "an included file holds a list of objects");
        // Passing rel makes later messages name the included file, and passing vars lets its texts
        // use the variables of a repeat around the include.
        return objects(data, parent, templ, rel, vars, depth + 1);
    }

    bool repeat(const json& o, ObjectRef parent, bool templ, const std::string& file, Vars& vars,
                int depth, const std::string& where) {
        const json& rule = o["repeat"];
        if (!o.contains("object") || !o["object"].is_object())
            return fail(file, where, "repeat needs an \"object\"");
        long long from, to;
        std::string var = "i", error;
        if (!readRange(rule, vars, from, to, var, error)) return fail(file, where, error);
        for (long long n = from; n <= to; ++n) {
            // Remembers the stack's height, because "let" can push several variables besides the
            // loop's own.
            const std::size_t mark = vars.size();
            vars.emplace_back(var, n);
            if (rule.contains("let")) {
                if (!rule["let"].is_object()) return fail(file, where, "\"let\" maps names to expressions");
                // nlohmann's json keeps keys sorted, so these run in that order, not file order,
                // and one can use those before it: "b": "a+1" finds "a", but "a" cannot use the
                // "b" of the same round.
                for (const auto& [name, e] : rule["let"].items()) {
                    long long v;
                    if (!e.is_string() || !evaluateExpression(e.get<std::string>(), vars, v, error))
                        return fail(file, where, "let " + name + ": " + error);
                    vars.emplace_back(name, v);
                }
            }
            // The object is wrapped in a list and sent back through objects, so it may itself be
            // an include or another repeat. Its texts are still unfilled; one fills them with the
            // variables pushed here.
            const json list = json::array({o["object"]});
            const bool ok = objects(list, parent, templ, file, vars, depth + 1);
            vars.resize(mark);
            if (!ok) return false;
        }
        return true;
    }

    bool one(const json& src, ObjectRef parent, bool templ, const std::string& file, Vars& vars,
             int depth, const std::string& where) {
        static const char* known[] = {"name", "active", "tag", "position", "rect", "order",
                                      "components", "children", "ui"};
        for (const auto& [k, v] : src.items()) {
            bool ok = false;
            for (const char* n : known) ok = ok || k == n;
            if (!ok) return fail(file, where, "unknown key \"" + k + "\"");
        }
        json o;
        std::string error;
        // Substitute everything but the children, which substitute themselves.
        for (const auto& [k, v] : src.items()) {
            // A child may use the variable of a repeat further in, which does not exist yet and
            // would fail here as unknown.
            if (k == "children") continue;
            json value = v;
            if (!substitute(value, vars, error)) return fail(file, where, error);
            o[k] = std::move(value);
        }
        // Tested after the filling, which matters for names: "Slot{i}" is still a text, but "{i}"
        // alone has become a number and is refused.
        if (!o.contains("name") || !o["name"].is_string() || o["name"].get<std::string>().empty())
            return fail(file, where, "every object needs a \"name\"");
        const std::string name = o["name"].get<std::string>();
        if (o.contains("active") && !o["active"].is_boolean())
            return fail(file, where, "\"active\" must be true or false");
        const bool active = o.value("active", true);
        // Tested before creating, so 20000 objects pass and the next one fails. Templates and the
        // rounds of repeats count too.
        if (created_.size() >= std::size_t(kMaxObjects))
            return fail(file, where,
                        "more than " + std::to_string(kMaxObjects) + " objects in one scene");
        const ObjectRef ref = world_.createObject(name, parent, active, templ);
        Object& obj = *world_.get(ref);
        const std::string path = world_.pathOf(ref);
        created_.push_back(ref);
        if (o.contains("tag")) {
            if (!o["tag"].is_string()) return fail(file, path, "\"tag\" must be a text");
            obj.tag = o["tag"].get<std::string>();
        }
        if (o.contains("order")) {
            if (!o["order"].is_number_integer()) return fail(file, path, "\"order\" must be an integer");
            obj.order = o["order"].get<int>();
        }
        if (o.contains("ui")) {
            if (!o["ui"].is_boolean()) return fail(file, path, "\"ui\" must be true or false");
            obj.ui = o["ui"].get<bool>();
        }
        if (o.contains("position")) {
            const json& p = o["position"];
            if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() ||
                !p[1].is_number() || (p.size() == 3 && !p[2].is_number()))
                return fail(file, path, "\"position\" must be [x, y] or [x, y, z]");
            obj.localPosition = {p[0].get<float>(), p[1].get<float>(),
                                 p.size() == 3 ? p[2].get<float>() : 0.0f};
        }
        if (o.contains("rect")) {
            const json& r = o["rect"];
            if (!r.is_array() || r.size() != 4)
                return fail(file, path, "\"rect\" must be [x, y, width, height]");
            for (const auto& n : r)
                if (!n.is_number()) return fail(file, path, "\"rect\" must hold numbers");
            // Handled after "ui" and "position", so it overrides both: the object becomes ui even
            // with "ui": false. [10, 20, 100, 40] gives position (10, 20, 0) and size 100 by 40.
            obj.ui = true;
            obj.localPosition = {r[0].get<float>(), r[1].get<float>(), 0};
            obj.size = {r[2].get<float>(), r[3].get<float>()};
        }
        if (o.contains("components")) {
            if (!o["components"].is_array()) return fail(file, path, "\"components\" must be a list");
            for (const json& c : o["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    return fail(file, path, "each component needs a \"type\"");
                const std::string type = c["type"].get<std::string>();
                const TypeInfo* info = world_.registry().find(type);
                if (!info) return fail(file, path, "unknown component type \"" + type + "\"");
                // The component is created now and its fields wait in pending_, since a reference
                // may name an object that does not exist yet. c is copied because o ends with this
                // call.
                Component* comp = world_.addComponent(ref, *info);
                pending_.push_back({comp, info, c, file, ref});
            }
        }
        // Read from src, because o was built without the children. Their components follow this
        // object's own in pending_, so fields load from parent to child.
        if (src.contains("children")) {
            if (!src["children"].is_array()) return fail(file, path, "\"children\" must be a list");
            if (!objects(src["children"], ref, templ, file, vars, depth + 1)) return false;
        }
        return true;
    }

    void indexNames() {
        // Duplicate names are collected, not refused; object reports them when a reference uses
        // the name.
        for (ObjectRef r : created_) names_[world_.get(r)->name()].push_back(r);
    }

    bool assign(PendingComponent& p) {
        const std::string where = world_.pathOf(p.object) + ": " + p.type->name;
        Vars none;
        std::string error;
        // No variables are passed: those of repeats are gone by now, having been filled into texts
        // and into the bounds of rules when the object was made. A rule's item therefore sees its
        // own variable and those of the rules around it. The budget is shared by all components of
        // the scene.
        if (!expandLists(p.data, none, listBudget_, error)) return fail(p.file, where, error);
        for (const auto& [k, v] : p.data.items()) {
            if (k == "type") continue;
            if (k == "enabled") {
                if (!v.is_boolean()) return fail(p.file, where, "\"enabled\" must be true or false");
                // Applied before any handler runs: the scene is not awake yet.
                if (!v.get<bool>()) p.component->setEnabled(false);
                continue;
            }
            const FieldInfo* f = p.type->field(k);
            if (!f) return fail(p.file, where, "no field \"" + k + "\"");
            error.clear();
            if (!f->load(*p.component, v, *this, error))
                return fail(p.file, where + "." + k, error);
        }
        return true;
    }

    World& world_;
    const SceneLoadOptions& options_;
    std::vector<PendingComponent> pending_;
    std::vector<ObjectRef> created_;
    std::unordered_map<std::string, std::vector<ObjectRef>> names_;
    std::string error_;
    int includes_ = 0;
    long long listBudget_ = kMaxListValues;
};

} // namespace

std::string loadSceneJson(World& world, const SceneLoadOptions& options, const json& scene,
                          const std::string& file) {
    std::string error;
    {
        // The block ends the loader, which holds pointers to the world's components, before a
        // failed load clears the world.
        Loader loader(world, options);
        error = loader.load(scene, file);
    }
    if (!error.empty()) world.clear();
    return error;
}

std::string loadSceneFile(World& world, const SceneLoadOptions& options, const std::string& name) {
    // The name becomes part of a path; with slashes and dots refused it stays a plain file name in
    // the scenes folder.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return "scene name \"" + name + "\" may hold only letters, digits, - and _";
    if (name.empty()) return "empty scene name";
    const std::string file = name + ".json";
    std::ifstream in(options.scenesDir + "/" + file);
    if (!in) return "no scene \"" + name + "\" (" + options.scenesDir + "/" + file + ")";
    std::stringstream buffer;
    buffer << in.rdbuf();
    json scene = json::parse(buffer.str(), nullptr, false);
    if (scene.is_discarded()) {
        // Parse again with exceptions only to learn where the error is.
        try {
            (void)json::parse(buffer.str());
        } catch (const json::parse_error& e) {
            return file + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        } catch (const json::exception& e) { // a number too large for a double, for one
            return file + ": not valid JSON: " + e.what();
        }
        // Reached if the second parse does not throw; without it the function would go on with a
        // discarded value.
        return file + ": not valid JSON";
    }
    return loadSceneJson(world, options, scene, file);
}

} // namespace dressup
