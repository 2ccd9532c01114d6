#include "platform/scene/scene_loader.h"

#include <array>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace dressup {

using nlohmann::json;
using Vars = std::vector<std::pair<std::string, long long>>;

// --- expressions -----------------------------------------------------------------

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
                if (op == '%') v = 0;
                else if (__builtin_sub_overflow(0LL, v, &v)) return fail("value out of range");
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

// A text with {expr} replaced by the value of expr; a text that is only {expr}
// becomes a number.
bool substituteText(const std::string& s, const Vars& vars, json& out, std::string& error) {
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
        long long v;
        if (!ExprParser(std::string_view(s).substr(open + 1, close - open - 1), vars)
                 .parse(v, error)) {
            error = "in \"" + s + "\": " + error;
            return false;
        }
        if (open == 0 && close == s.size() - 1) {
            out = v;
            return true;
        }
        text += std::to_string(v);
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

// Writes the value with {expr} replaced in its texts into out, building the
// copy as it goes: a repeated object's values are made once per copy, not
// copied and then rewritten.
bool substitute(const json& v, const Vars& vars, json& out, std::string& error) {
    if (v.is_string()) return substituteText(v.get_ref<const std::string&>(), vars, out, error);
    if (v.is_array()) {
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        items.reserve(v.size());
        for (const auto& item : v)
            if (!substitute(item, vars, items.emplace_back(), error)) return false;
        return true;
    }
    if (v.is_object()) {
        out = json::object();
        auto& fields = out.get_ref<json::object_t&>();
        // A list's range item waits for its own variable.
        const bool rangeItem = v.contains("range") && v.contains("item");
        for (const auto& [k, item] : v.items()) {
            json& field = fields.emplace_hint(fields.end(), k, json())->second;
            if (rangeItem && k != "range")
                field = item;
            else if (!substitute(item, vars, field, error))
                return false;
        }
        return true;
    }
    out = v;
    return true;
}

// Whether substitute could change the value: a text in it holds a '{'.
bool needsSubstitution(const json& j) {
    if (j.is_string()) return j.get_ref<const std::string&>().find('{') != std::string::npos;
    if (j.is_array() || j.is_object())
        for (const auto& item : j)
            if (needsSubstitution(item)) return true;
    return false;
}

// A range spans at most this much (to - from), between bounds that leave room to count past them.
constexpr long long kMaxRangeSpan = 100000;
constexpr long long kMaxRangeBound = 1LL << 40;
// What one scene may expand to in all, objects and values of lists in components: some
// times the game's screens (about 2600 objects), short of a load that takes seconds.
constexpr long long kMaxObjects = 20000;
constexpr long long kMaxListValues = 200000;

bool checkRange(long long from, long long to, std::string& error) {
    if (from < -kMaxRangeBound || from > kMaxRangeBound || to < -kMaxRangeBound ||
        to > kMaxRangeBound)
        return error = "range bounds must lie within -" + std::to_string(kMaxRangeBound) +
                       " and " + std::to_string(kMaxRangeBound),
               false;
    if (to - from > kMaxRangeSpan) return error = "range too long", false;
    return true;
}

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

// Whether expandLists would change the value: it holds a {"range", "item"} object.
bool hasListRange(const json& j) {
    if (j.is_object() && j.contains("range") && j.contains("item")) return true;
    if (j.is_array() || j.is_object())
        for (const auto& item : j)
            if (hasListRange(item)) return true;
    return false;
}

// Expands {"range": ...} elements of lists (recursively through the value);
// budget is how many more values ranges may make.
bool expandLists(json& j, Vars& vars, long long& budget, std::string& error) {
    if (j.is_object()) {
        if (j.contains("range") && j.contains("item")) {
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
    json out = json::array();
    for (auto& item : j) {
        if (item.is_object() && item.contains("range") && item.contains("item")) {
            long long from, to;
            if (item.contains("as") && !item["as"].is_string())
                return error = "\"as\" must be a name", false;
            std::string var = item.value("as", std::string("i"));
            if (!readRange(item["range"], vars, from, to, var, error)) return false;
            if (to >= from && (budget -= to - from + 1) < 0)
                return error = "lists expand to more than " + std::to_string(kMaxListValues) +
                               " values",
                       false;
            for (long long n = from; n <= to; ++n) {
                json value;
                vars.emplace_back(var, n);
                const bool ok = substitute(item["item"], vars, value, error) &&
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

// A component's data waits until every object exists, for its references. It is
// the scene's own data (the files stay loaded until the end), with a
// substituted copy of each field whose text held "{expr}": only those are
// copied, since a repeated object's components mostly hold the same values.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const json* source;
    std::vector<std::pair<const json*, json>> substituted; // by the value as written
    const std::string* file;
    ObjectRef object;
    // A field's value after substitution.
    const json& value(const json& written) const {
        for (const auto& [at, copy] : substituted)
            if (at == &written) return copy;
        return written;
    }
};

constexpr std::size_t kNoEntry = std::size_t(-1);

// Where in the scene an error is; its text is only made when one is reported.
struct Place {
    ObjectRef object;                   // the object, or the parent of a list entry
    std::size_t entry = kNoEntry;       // that entry of the parent's list ("objects" at the top)
    const TypeInfo* type = nullptr;     // a component of the object
    const std::string* field = nullptr; // a field of that component
};

// The scene's own checks, in order; the first error, naming the file, or "".
std::string runChecks(const World& world, const SceneLoadOptions& options,
                      const std::string& file) {
    for (const SceneCheck& check : options.checks)
        if (const std::string e = check(world); !e.empty()) return file + ": " + e;
    return "";
}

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
        return runChecks(world_, options_, file);
    }

    // LoadContext
    bool object(const std::string& name, ObjectRef& out, std::string& error) override {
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
    std::string describe(const Place& place) const {
        if (place.entry != kNoEntry)
            return (place.object.empty() ? std::string("objects") : world_.pathOf(place.object)) +
                   "[" + std::to_string(place.entry) + "]";
        std::string where = world_.pathOf(place.object);
        if (place.type) where += ": " + place.type->name;
        if (place.field) where += "." + *place.field;
        return where;
    }
    bool fail(const std::string& file, const Place& place, const std::string& what) {
        const std::string where = describe(place);
        error_ = file + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

    bool objects(const json& list, ObjectRef parent, bool templ, const std::string& file,
                 Vars& vars, int depth) {
        if (depth > 64) return fail(file, {parent}, "objects nested too deeply");
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!entry(list[i], parent, templ, file, vars, depth, {parent, i})) return false;
        return true;
    }

    bool entry(const json& o, ObjectRef parent, bool templ, const std::string& file, Vars& vars,
               int depth, const Place& where) {
        if (!o.is_object()) return fail(file, where, "an object must be a JSON object");
        if (o.contains("include")) return include(o, parent, templ, file, vars, depth, where);
        if (o.contains("repeat")) return repeat(o, parent, templ, file, vars, depth, where);
        return one(o, parent, templ, file, vars, depth, where);
    }

    bool include(const json& o, ObjectRef parent, bool templ, const std::string& file, Vars& vars,
                 int depth, const Place& where) {
        if (!o["include"].is_string()) return fail(file, where, "\"include\" names a file");
        const std::string rel = o["include"].get<std::string>();
        if (!staysInScenesFolder(rel))
            return fail(file, where, "include \"" + rel + "\" must stay inside the scenes folder");
        if (++includes_ > 256) return fail(file, where, "too many includes");
        const std::string path = options_.scenesDir + "/" + rel;
        std::error_code ec;
        std::ifstream in(path);
        // A folder opens as a file but throws from the stream when it is read.
        if (!std::filesystem::is_regular_file(path, ec) || !in)
            return fail(file, where, "cannot read included file \"" + rel + "\"");
        std::stringstream text;
        text << in.rdbuf();
        // Kept to the end of the load: pending components point into it.
        Document& doc = documents_.emplace_back(rel, json::parse(text.str(), nullptr, false));
        if (doc.data.is_discarded()) return fail(rel, {}, "not valid JSON");
        if (doc.data.is_object() && doc.data.contains("objects")) {
            json list = std::move(doc.data["objects"]);
            doc.data = std::move(list);
        }
        if (!doc.data.is_array()) return fail(rel, {}, "an included file holds a list of objects");
        return objects(doc.data, parent, templ, doc.file, vars, depth + 1);
    }

    bool repeat(const json& o, ObjectRef parent, bool templ, const std::string& file, Vars& vars,
                int depth, const Place& where) {
        const json& rule = o["repeat"];
        if (!o.contains("object") || !o["object"].is_object())
            return fail(file, where, "repeat needs an \"object\"");
        const json& object = o["object"];
        long long from, to;
        std::string var = "i", error;
        if (!readRange(rule, vars, from, to, var, error)) return fail(file, where, error);
        for (long long n = from; n <= to; ++n) {
            const std::size_t mark = vars.size();
            vars.emplace_back(var, n);
            if (rule.contains("let")) {
                if (!rule["let"].is_object()) return fail(file, where, "\"let\" maps names to expressions");
                for (const auto& [name, e] : rule["let"].items()) {
                    long long v;
                    if (!e.is_string() || !evaluateExpression(e.get<std::string>(), vars, v, error))
                        return fail(file, where, "let " + name + ": " + error);
                    vars.emplace_back(name, v);
                }
            }
            // Each copy is the one entry of a list of its own, as if written out.
            const bool ok = depth + 1 > 64
                                ? fail(file, {parent}, "objects nested too deeply")
                                : entry(object, parent, templ, file, vars, depth + 1, {parent, 0});
            vars.resize(mark);
            if (!ok) return false;
        }
        return true;
    }

    // An object's value as written, or its substituted copy when a text in it
    // holds "{...}".
    struct Value {
        const json* source = nullptr;
        json copy;
        const json* get() const { return source ? source : &copy; }
    };
    bool substituted(const json& v, const Vars& vars, Value& out, std::string& error) {
        if (!needs(v)) {
            out.source = &v;
            return true;
        }
        return substitute(v, vars, out.copy, error);
    }
    // A component's fields that need it, substituted one by one, in order.
    bool substitutedFields(const json& component, const Vars& vars,
                           std::vector<std::pair<const json*, json>>& out, std::string& error) {
        if (!component.is_object() || !needs(component)) return true;
        for (const auto& [k, v] : component.items()) {
            if (!needs(v)) continue;
            if (!substitute(v, vars, out.emplace_back(&v, json()).second, error)) return false;
        }
        return true;
    }
    // Whether substitute or expandLists could change a value as written: a
    // repeated object asks again for every copy, so lists and objects are
    // looked through once.
    bool needs(const json& v) { return remembered(v, needsSubstitution_, needsSubstitution); }
    bool hasRange(const json& v) { return remembered(v, hasListRange_, hasListRange); }
    static bool remembered(const json& v, std::unordered_map<const json*, bool>& known,
                           bool (*find)(const json&)) {
        if (!v.is_structured()) return find(v);
        const auto [it, added] = known.try_emplace(&v, false);
        if (added) it->second = find(v);
        return it->second;
    }

    bool one(const json& src, ObjectRef parent, bool templ, const std::string& file, Vars& vars,
             int depth, const Place& where) {
        enum Key { Name, Active, Tag, Position, Rect, Order, Components, Children, Ui, kKeys };
        static const char* known[kKeys] = {"name",  "active",     "tag",      "position", "rect",
                                           "order", "components", "children", "ui"};
        std::array<const json*, kKeys> given{};
        std::array<int, kKeys> written; // the keys in the order of the object
        int count = 0;
        for (const auto& [k, v] : src.items()) {
            int key = 0;
            while (key < kKeys && k != known[key])
                ++key;
            if (key == kKeys) return fail(file, where, "unknown key \"" + k + "\"");
            given[key] = &v;
            written[count++] = key;
        }
        std::array<Value, kKeys> value;
        std::vector<std::vector<std::pair<const json*, json>>> components;
        std::string error;
        // Substitute everything but the children, which substitute themselves, in
        // the order of the keys (the order of the errors).
        for (int n = 0; n < count; ++n) {
            const int key = written[n];
            const json& v = *given[key];
            if (key == Children) continue;
            if (key == Components && v.is_array()) {
                components.resize(v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (!substitutedFields(v[i], vars, components[i], error))
                        return fail(file, where, error);
            } else if (!substituted(v, vars, value[key], error)) {
                return fail(file, where, error);
            }
        }
        const auto has = [&](Key key) { return given[key] != nullptr; };
        const auto at = [&](Key key) -> const json& { return *value[key].get(); };
        if (!has(Name) || !at(Name).is_string() || at(Name).get_ref<const std::string&>().empty())
            return fail(file, where, "every object needs a \"name\"");
        if (has(Active) && !at(Active).is_boolean())
            return fail(file, where, "\"active\" must be true or false");
        const bool active = !has(Active) || at(Active).get<bool>();
        if (created_.size() >= std::size_t(kMaxObjects))
            return fail(file, where,
                        "more than " + std::to_string(kMaxObjects) + " objects in one scene");
        const ObjectRef ref =
            world_.createObject(at(Name).get<std::string>(), parent, active, templ);
        Object& obj = *world_.get(ref);
        const Place path{ref};
        created_.push_back(ref);
        if (has(Tag)) {
            if (!at(Tag).is_string()) return fail(file, path, "\"tag\" must be a text");
            obj.tag = at(Tag).get<std::string>();
        }
        if (has(Order)) {
            if (!at(Order).is_number_integer())
                return fail(file, path, "\"order\" must be an integer");
            obj.order = at(Order).get<int>();
        }
        if (has(Ui)) {
            if (!at(Ui).is_boolean()) return fail(file, path, "\"ui\" must be true or false");
            obj.ui = at(Ui).get<bool>();
        }
        if (has(Position)) {
            const json& p = at(Position);
            if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() ||
                !p[1].is_number() || (p.size() == 3 && !p[2].is_number()))
                return fail(file, path, "\"position\" must be [x, y] or [x, y, z]");
            obj.localPosition = {p[0].get<float>(), p[1].get<float>(),
                                 p.size() == 3 ? p[2].get<float>() : 0.0f};
        }
        if (has(Rect)) {
            const json& r = at(Rect);
            if (!r.is_array() || r.size() != 4)
                return fail(file, path, "\"rect\" must be [x, y, width, height]");
            for (const auto& n : r)
                if (!n.is_number()) return fail(file, path, "\"rect\" must hold numbers");
            obj.ui = true;
            obj.localPosition = {r[0].get<float>(), r[1].get<float>(), 0};
            obj.size = {r[2].get<float>(), r[3].get<float>()};
        }
        if (has(Components)) {
            if (!given[Components]->is_array())
                return fail(file, path, "\"components\" must be a list");
            const json& written = *given[Components];
            for (std::size_t i = 0; i < written.size(); ++i) {
                PendingComponent p{nullptr, nullptr, &written[i], std::move(components[i]), &file,
                                   ref};
                const json& c = written[i];
                const auto type = c.is_object() ? c.find("type") : c.end();
                if (type == c.end() || !p.value(*type).is_string())
                    return fail(file, path, "each component needs a \"type\"");
                const std::string& name = p.value(*type).get_ref<const std::string&>();
                p.type = world_.registry().find(name);
                if (!p.type) return fail(file, path, "unknown component type \"" + name + "\"");
                p.component = world_.addComponent(ref, *p.type);
                pending_.push_back(std::move(p));
            }
        }
        if (has(Children)) {
            if (!given[Children]->is_array())
                return fail(file, path, "\"children\" must be a list");
            if (!objects(*given[Children], ref, templ, file, vars, depth + 1)) return false;
        }
        return true;
    }

    void indexNames() {
        for (ObjectRef r : created_) names_[world_.get(r)->name()].push_back(r);
    }

    bool assign(PendingComponent& p) {
        const Place where{p.object, kNoEntry, p.type};
        std::string error;
        for (const auto& [k, written] : p.source->items()) {
            if (k == "type") continue;
            const json* v = &p.value(written);
            json expanded;
            if (hasRange(written)) {
                expanded = *v;
                Vars none;
                if (!expandLists(expanded, none, listBudget_, error))
                    return fail(*p.file, where, error);
                v = &expanded;
            }
            if (k == "enabled") {
                if (!v->is_boolean())
                    return fail(*p.file, where, "\"enabled\" must be true or false");
                // Applied before any handler runs: the scene is not awake yet.
                if (!v->get<bool>()) p.component->setEnabled(false);
                continue;
            }
            const FieldInfo* f = p.type->field(k);
            if (!f) return fail(*p.file, where, "no field \"" + k + "\"");
            error.clear();
            if (!f->load(*p.component, *v, *this, error))
                return fail(*p.file, {p.object, kNoEntry, p.type, &k}, error);
        }
        return true;
    }

    struct Document {
        Document(std::string f, json d) : file(std::move(f)), data(std::move(d)) {}
        std::string file;
        json data;
    };

    World& world_;
    const SceneLoadOptions& options_;
    std::deque<Document> documents_; // the included files, which stay where they are
    std::vector<PendingComponent> pending_;
    std::vector<ObjectRef> created_;
    // Names as the objects hold them; no object is renamed while a scene loads.
    std::unordered_map<std::string_view, std::vector<ObjectRef>> names_;
    std::string error_;
    int includes_ = 0;
    long long listBudget_ = kMaxListValues;
    std::unordered_map<const json*, bool> needsSubstitution_, hasListRange_;
};

} // namespace

std::string loadSceneJson(World& world, const SceneLoadOptions& options, const json& scene,
                          const std::string& file) {
    std::string error;
    {
        Loader loader(world, options);
        error = loader.load(scene, file);
    }
    if (!error.empty()) world.clear();
    return error;
}

bool staysInScenesFolder(const std::string& relative) {
    return !relative.empty() && relative.front() != '/' && relative.find("..") == std::string::npos;
}

std::string loadSceneFile(World& world, const SceneLoadOptions& options, const std::string& name) {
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
            const json again = json::parse(buffer.str());
            (void)again;
        } catch (const json::parse_error& e) {
            return file + ": not valid JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        } catch (const json::exception& e) { // a number too large for a double, for one
            return file + ": not valid JSON: " + e.what();
        }
        return file + ": not valid JSON";
    }
    return loadSceneJson(world, options, scene, file);
}

} // namespace dressup
