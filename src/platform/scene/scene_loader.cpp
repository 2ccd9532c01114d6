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
#include "platform/scene/scene_expansion.h"
#include "platform/system/regular_file.h"

namespace dressup {

using nlohmann::json;

// What one scene may make in all: some times the game's screens (about 2600
// objects), short of a load that takes seconds.
constexpr long long kMaxObjects = 20000;
// A scene file many times the size of the game's largest, short of one that
// fills the memory.
constexpr std::size_t kMaxSceneFileBytes = 16u << 20;
// How deep values may nest: the walks that make the compact forms whole
// recurse, and objects nest at most 64 deep, two levels each.
constexpr int kMaxValueDepth = 256;

namespace {

// Whether a value nests deeper than the walks may go; found without recursing.
bool nestedTooDeeply(const json& root) {
    std::vector<std::pair<const json*, int>> stack{{&root, 1}};
    while (!stack.empty()) {
        const auto [value, depth] = stack.back();
        stack.pop_back();
        if (!value->is_structured()) continue;
        if (depth > kMaxValueDepth) return true;
        for (const json& child : *value)
            stack.emplace_back(&child, depth + 1);
    }
    return false;
}

const std::string kTooDeep = "values nested more than " + std::to_string(kMaxValueDepth) + " deep";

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
        if (nestedTooDeeply(scene)) return file + ": " + kTooDeep;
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
    // A missing picture stops nothing: its sprite draws nothing, and the
    // resources tell its name once and list it with missingPictures().
    Sprite sprite(const std::string& name, std::string&) override {
        return world_.resources().sprite(name);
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
        std::string text, why;
        if (!readRegularFile(options_.scenesDir + "/" + rel, kMaxSceneFileBytes, text, why))
            return fail(file, where, "cannot read included file \"" + rel + "\" (" + why + ")");
        // Kept to the end of the load: pending components point into it.
        Document& doc = documents_.emplace_back(rel, json::parse(text, nullptr, false));
        if (doc.data.is_discarded()) return fail(rel, {}, "not valid JSON");
        if (nestedTooDeeply(doc.data)) return fail(rel, {}, kTooDeep);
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
        const json* category =
            rule.is_object() && rule.contains("category") ? &rule["category"] : nullptr;
        if (category ? !categoryRange(rule, vars, from, to, var, error)
                     : !readRange(rule, vars, from, to, var, error))
            return fail(file, where, error);
        for (long long n = from; n <= to; ++n) {
            const std::size_t mark = vars.size(), texts = texts_.size();
            if (category)
                options_.categories->values(category->get_ref<const std::string&>(), int(n), vars,
                                            texts_);
            vars.emplace_back(var, n);
            if (rule.contains("let")) {
                if (!rule["let"].is_object())
                    return fail(file, where, "\"let\" maps names to expressions");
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
            texts_.resize(texts);
            if (!ok) return false;
        }
        return true;
    }

    // A repeat over a category's items: all of them, or those from "from" to
    // "to", which must lie among them.
    bool categoryRange(const json& rule, Vars& vars, long long& from, long long& to,
                       std::string& var, std::string& error) {
        int count;
        if (!categoryItems(options_.categories, rule["category"], count, error)) return false;
        json bounds = rule;
        bounds["from"] = rule.value("from", json(1));
        bounds["to"] = rule.value("to", json(count));
        if (!readRange(bounds, vars, from, to, var, error)) return false;
        if (from < 1 || to > count)
            return error = "items " + std::to_string(from) + " to " + std::to_string(to) + " of " +
                           rule["category"].get<std::string>() + ", which has " +
                           std::to_string(count),
                   false;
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
        return substitute(v, vars, texts_, out.copy, error);
    }
    // A component's fields that need it, substituted one by one, in order.
    bool substitutedFields(const json& component, const Vars& vars,
                           std::vector<std::pair<const json*, json>>& out, std::string& error) {
        if (!component.is_object() || !needs(component)) return true;
        for (const auto& [k, v] : component.items()) {
            if (!needs(v)) continue;
            if (!substitute(v, vars, texts_, out.emplace_back(&v, json()).second, error))
                return false;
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

    enum Key { Name, Active, Tag, Position, Rect, Order, Components, Children, Ui, kKeys };
    // An object's keys as written, with their values substituted: everything
    // but the children, which substitute themselves.
    struct Keys {
        std::array<const json*, kKeys> given{};
        std::array<Value, kKeys> value;
        std::vector<std::vector<std::pair<const json*, json>>> components; // their fields
        bool has(Key key) const { return given[key] != nullptr; }
        const json& at(Key key) const { return *value[key].get(); }
    };

    bool readKeys(const json& src, const Vars& vars, Keys& keys, const std::string& file,
                  const Place& where) {
        static const char* known[kKeys] = {"name",  "active",     "tag",      "position", "rect",
                                           "order", "components", "children", "ui"};
        std::array<int, kKeys> written; // the keys in the order of the object
        int count = 0;
        for (const auto& [k, v] : src.items()) {
            int key = 0;
            while (key < kKeys && k != known[key])
                ++key;
            if (key == kKeys) return fail(file, where, "unknown key \"" + k + "\"");
            keys.given[key] = &v;
            written[count++] = key;
        }
        std::string error;
        // In the order of the keys (the order of the errors).
        for (int n = 0; n < count; ++n) {
            const int key = written[n];
            const json& v = *keys.given[key];
            if (key == Children) continue;
            if (key == Components && v.is_array()) {
                keys.components.resize(v.size());
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (!substitutedFields(v[i], vars, keys.components[i], error))
                        return fail(file, where, error);
            } else if (!substituted(v, vars, keys.value[key], error)) {
                return fail(file, where, error);
            }
        }
        return true;
    }

    bool one(const json& src, ObjectRef parent, bool templ, const std::string& file, Vars& vars,
             int depth, const Place& where) {
        Keys keys;
        if (!readKeys(src, vars, keys, file, where)) return false;
        if (!keys.has(Name) || !keys.at(Name).is_string() ||
            keys.at(Name).get_ref<const std::string&>().empty())
            return fail(file, where, "every object needs a \"name\"");
        if (keys.has(Active) && !keys.at(Active).is_boolean())
            return fail(file, where, "\"active\" must be true or false");
        const bool active = !keys.has(Active) || keys.at(Active).get<bool>();
        if (created_.size() >= std::size_t(kMaxObjects))
            return fail(file, where,
                        "more than " + std::to_string(kMaxObjects) + " objects in one scene");
        const ObjectRef ref =
            world_.createObject(keys.at(Name).get<std::string>(), parent, active, templ);
        const Place path{ref};
        created_.push_back(ref);
        if (!place(*world_.get(ref), keys, file, path)) return false;
        if (keys.has(Components) && !addComponents(ref, keys, file, path)) return false;
        if (keys.has(Children)) {
            if (!keys.given[Children]->is_array())
                return fail(file, path, "\"children\" must be a list");
            if (!objects(*keys.given[Children], ref, templ, file, vars, depth + 1)) return false;
        }
        return true;
    }

    // The tag, order and where the object lies.
    bool place(Object& obj, const Keys& keys, const std::string& file, const Place& path) {
        if (keys.has(Tag)) {
            if (!keys.at(Tag).is_string()) return fail(file, path, "\"tag\" must be a text");
            obj.tag = keys.at(Tag).get<std::string>();
        }
        if (keys.has(Order)) {
            if (!keys.at(Order).is_number_integer())
                return fail(file, path, "\"order\" must be an integer");
            obj.order = keys.at(Order).get<int>();
        }
        if (keys.has(Ui)) {
            if (!keys.at(Ui).is_boolean()) return fail(file, path, "\"ui\" must be true or false");
            obj.ui = keys.at(Ui).get<bool>();
        }
        if (keys.has(Position)) {
            const json& p = keys.at(Position);
            if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() ||
                !p[1].is_number() || (p.size() == 3 && !p[2].is_number()))
                return fail(file, path, "\"position\" must be [x, y] or [x, y, z]");
            obj.localPosition = {p[0].get<float>(), p[1].get<float>(),
                                 p.size() == 3 ? p[2].get<float>() : 0.0f};
        }
        if (keys.has(Rect)) {
            const json& r = keys.at(Rect);
            if (!r.is_array() || r.size() != 4)
                return fail(file, path, "\"rect\" must be [x, y, width, height]");
            for (const auto& n : r)
                if (!n.is_number()) return fail(file, path, "\"rect\" must hold numbers");
            obj.ui = true;
            obj.localPosition = {r[0].get<float>(), r[1].get<float>(), 0};
            obj.size = {r[2].get<float>(), r[3].get<float>()};
        }
        return true;
    }

    // The object's components, their fields waiting for every object to exist.
    bool addComponents(ObjectRef ref, Keys& keys, const std::string& file, const Place& path) {
        const json& written = *keys.given[Components];
        if (!written.is_array()) return fail(file, path, "\"components\" must be a list");
        for (std::size_t i = 0; i < written.size(); ++i) {
            PendingComponent p{nullptr, nullptr, &written[i], std::move(keys.components[i]),
                               &file,   ref};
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
        return true;
    }

    void indexNames() {
        for (ObjectRef r : created_)
            names_[world_.get(r)->name()].push_back(r);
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
                Texts noTexts;
                ListScope scope{none, noTexts, options_.categories, listBudget_};
                if (!expandLists(expanded, scope, error))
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
    Texts texts_; // of the categories' repeats around the object being made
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
    std::string text, why;
    if (!readRegularFile(options.scenesDir + "/" + file, kMaxSceneFileBytes, text, why))
        return "no scene \"" + name + "\" (" + options.scenesDir + "/" + file + ": " + why + ")";
    json scene = json::parse(text, nullptr, false);
    if (scene.is_discarded()) {
        // Parse again with exceptions only to learn where the error is.
        try {
            const json again = json::parse(text);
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
