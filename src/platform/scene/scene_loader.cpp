/*
 * Builds a world's objects and components from the text of a scene, in two passes. The first walks
 * the lists depth first, follows includes and repeats, creates each object and queues its
 * components. The second starts when every object exists: names are indexed, and each queued
 * component gets its fields, which turn names into references through the loader itself. The
 * values of a load share one arena, and the queue, the name index and the budget for lists live as
 * long as the loader. The first error ends the load as one message with file and place, and the
 * world is then cleared.
 */
#include "platform/scene/scene_loader.h"

#include <array>
#include <cctype>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene_value.h"
#include "platform/core/world.h"
#include "platform/scene/scene_expansion.h"
#include "platform/system/regular_file.h"

namespace dressup {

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

const std::string kTooDeep = "values nested more than " + std::to_string(kMaxValueDepth) + " deep";

// A component's data waits until every object exists, for its references: the
// component as written with its "{expr}" filled in, in the load's arena.
struct PendingComponent {
    // Kept as a plain pointer from the first pass to the second, so the component must stay where
    // it is while more objects and components are made.
    Component* component;
    const TypeInfo* type;
    // Its parts lie in the loader's arena, so an entry of the queue must not outlast the loader.
    SceneValue source;
    // Points to the name given to load or to an entry of files_; both last until the queue is
    // done.
    const std::string* file;
    ObjectRef object;
};

// 0 is a real entry, the first of a list, so the largest size stands for none.
constexpr std::size_t kNoEntry = std::size_t(-1);

// Where in the scene an error is; its text is only made when one is reported.
struct Place {
    ObjectRef object;               // the object, or the parent of a list entry
    std::size_t entry = kNoEntry;   // that entry of the parent's list ("objects" at the top)
    const TypeInfo* type = nullptr; // a component of the object
    // Points to the caller's key, so a Place with a field must be used while that key is alive.
    const std::string_view* field = nullptr; // a field of that component
};

// The scene's own checks, in order; the first error, naming the file, or "".
std::string runChecks(const World& world, const SceneLoadOptions& options,
                      const std::string& file) {
    for (const SceneCheck& check : options.checks)
        if (const std::string e = check(world); !e.empty()) return file + ": " + e;
    return "";
}

// One loader serves one load: nothing sets created_, includes_ or listBudget_ back. During the
// second pass it is also the context that the fields' load functions ask for objects, components,
// pictures and sounds.
class Loader : public LoadContext {
  public:
    Loader(World& world, const SceneLoadOptions& options) : world_(world), options_(options) {}

    std::string load(std::string_view text, const std::string& file) {
        SceneValue scene;
        bool tooDeep = false;
        std::string error;
        if (!parseSceneText(text, arena_, kMaxValueDepth, scene, tooDeep, error))
            return file + ": " + (tooDeep ? kTooDeep : error);
        if (!scene.isMap()) return file + ": a scene is a JSON object";
        // A key that is not known is an error rather than passed over, so that a misspelt
        // "objects" does not load as an empty scene.
        for (const SceneMember* m = scene.memberBegin(); m != scene.memberEnd(); ++m)
            if (m->key != "objects" && m->key != "templates")
                return file + ": unknown key \"" + std::string(m->key) +
                       "\" (expected objects, templates)";
        // Empty at the top; repeats push onto it on the way down and cut it back afterwards, so it
        // is empty again for the second section.
        Vars vars;
        // In this order whatever the order in the file, so an error in "objects" is told before
        // one in "templates".
        for (const char* section : {"objects", "templates"}) {
            const SceneValue* list = scene.find(section);
            if (!list) continue;
            if (!list->isList()) return file + ": \"" + section + "\" must be a list of objects";
            const bool templ = std::string_view(section) == "templates";
            if (!objects(*list, {}, templ, file, vars, 0)) return error_;
        }
        // After both sections and before the first assign: object() finds plain names only through
        // this index, and a field may name an object that is written later in the file.
        indexNames();
        for (PendingComponent& p : pending_)
            if (!assign(p)) return error_;
        // Last, because the checks look at the finished world, with its fields filled in.
        return runChecks(world_, options_, file);
    }

    // LoadContext
    bool object(std::string_view name, ObjectRef& out, std::string& error) override {
        // A slash makes the name a path, which the world looks up; a plain name goes through the
        // index and has to be the only one of its kind.
        if (name.find('/') != std::string_view::npos) {
            out = world_.lookup(name);
            if (out.empty())
                return error = "no object at path \"" + std::string(name) + "\"", false;
            return true;
        }
        auto it = names_.find(name);
        if (it == names_.end())
            return error = "no object named \"" + std::string(name) + "\"", false;
        // Two objects of one name are no error in themselves, only a reference by that name is:
        // picking the first would tie the meaning to the order in the file.
        if (it->second.size() > 1)
            return error = std::to_string(it->second.size()) + " objects are named \"" +
                           std::string(name) + "\"; use a path",
                   false;
        out = it->second.front();
        return true;
    }
    bool component(std::string_view name, std::type_index type, std::uint32_t& index,
                   std::uint32_t& generation, std::string& error) override {
        ObjectRef ref;
        if (!object(name, ref, error)) return false;
        // Thousands of button calls name the same few components.
        const auto [known, added] = components_.try_emplace({ref.index, type});
        // Only the first question about an object and type searches the components. A miss is kept
        // as well, as an empty reference, so asking again goes straight to the error. The type
        // must match exactly; a component of a derived type is not found under its base.
        if (added)
            for (Component* c : world_.get(ref)->components())
                if (std::type_index(typeid(*c)) == type) {
                    known->second = c->self<Component>();
                    break;
                }
        if (!known->second.empty()) {
            index = known->second.index;
            generation = known->second.generation;
            return true;
        }
        const TypeInfo* info = world_.registry().find(type);
        // A type that is not registered has no name to show, and the message then says "such
        // component".
        error = "object \"" + std::string(name) + "\" has no " + (info ? info->name : "such") +
                " component";
        return false;
    }
    // A missing picture or sound stops nothing: its sprite draws nothing, its
    // clip plays nothing, and the resources tell its name once (pictures are
    // listed with missingPictures()).
    Sprite sprite(std::string_view name, std::string&) override {
        return world_.resources().sprite(name);
    }
    AudioClip audio(std::string_view name, std::string&) override {
        return world_.resources().audio(name);
    }
    const TypeRegistry& registry() const override { return world_.registry(); }

  private:
    std::string describe(const Place& place) const {
        // An entry may have no object of its own yet, so it is told by its place in the parent's
        // list, counted from 0: the fourth entry at the top is "objects[3]".
        if (place.entry != kNoEntry)
            return (place.object.empty() ? std::string("objects") : world_.pathOf(place.object)) +
                   "[" + std::to_string(place.entry) + "]";
        std::string where = world_.pathOf(place.object);
        if (place.type) where += ": " + place.type->name;
        if (place.field) where += "." + std::string(*place.field);
        return where;
    }
    // Returns false so that callers can write "return fail(...)". The message reads like:
    // main.json: objects[3]: every object needs a "name". Once a call has failed through here, its
    // callers must pass false on without another fail, which would replace this message with a
    // vaguer place.
    bool fail(const std::string& file, const Place& place, const std::string& what) {
        const std::string where = describe(place);
        error_ = file + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

    bool objects(const SceneValue& list, ObjectRef parent, bool templ, const std::string& file,
                 Vars& vars, int depth) {
        // depth grows with children, repeats and includes alike, so a file that includes itself
        // ends here as well.
        if (depth > 64) return fail(file, {parent}, "objects nested too deeply");
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!entry(list[i], parent, templ, file, vars, depth, {parent, i})) return false;
        return true;
    }

    // The first form that matches decides, and the keys beside it are not read: an entry with
    // "include" uses the file name alone, and one with "repeat" uses its rule and its "object".
    bool entry(const SceneValue& o, ObjectRef parent, bool templ, const std::string& file,
               Vars& vars, int depth, const Place& where) {
        if (!o.isMap()) return fail(file, where, "an object must be a JSON object");
        if (const SceneValue* rel = o.find("include"))
            return include(*rel, parent, templ, file, vars, depth, where);
        if (const SceneValue* rule = o.find("repeat"))
            return repeat(o, *rule, parent, templ, file, vars, depth, where);
        // {"when": ..., "object": ...}: the object or nothing.
        if (o.contains("when") && o.contains("object"))
            return repeat(o, o, parent, templ, file, vars, depth, where);
        return one(o, parent, templ, file, vars, depth, where);
    }

    bool include(const SceneValue& name, ObjectRef parent, bool templ, const std::string& file,
                 Vars& vars, int depth, const Place& where) {
        if (!name.isText()) return fail(file, where, "\"include\" names a file");
        // Taken as written: a "{i}" in a file name is not filled in, even within a repeat.
        const std::string rel = name.string();
        if (!staysInScenesFolder(rel))
            return fail(file, where, "include \"" + rel + "\" must stay inside the scenes folder");
        // Counts over the whole load. The depth limit alone would not hold back a file that
        // includes itself twice, as the number of includes would double at each level.
        if (++includes_ > 256) return fail(file, where, "too many includes");
        std::string text, why;
        if (!readRegularFile(options_.scenesDir + "/" + rel, kMaxSceneFileBytes, text, why))
            return fail(file, where, "cannot read included file \"" + rel + "\" (" + why + ")");
        // Kept to the end of the load: pending components name it.
        const std::string& included = files_.emplace_back(rel);
        SceneValue doc;
        bool tooDeep = false;
        std::string error;
        if (!parseSceneText(text, arena_, kMaxValueDepth, doc, tooDeep, error))
            return fail(included, {}, tooDeep ? kTooDeep : "not valid JSON");
        // An included file is either a bare list or an object with an "objects" list; other keys
        // of such an object are not looked at.
        if (const SceneValue* list = doc.find("objects")) doc = *list;
        if (!doc.isList()) return fail(included, {}, "an included file holds a list of objects");
        // The variables go along, so a file included within a repeat can use that repeat's "{i}".
        // Its objects become children of the object that holds the include.
        return objects(doc, parent, templ, included, vars, depth + 1);
    }

    bool repeat(const SceneValue& o, const SceneValue& rule, ObjectRef parent, bool templ,
                const std::string& file, Vars& vars, int depth, const Place& where) {
        const SceneValue* object = o.find("object");
        if (!object || !object->isMap()) return fail(file, where, "repeat needs an \"object\"");
        std::string error;
        // Tells who has reported a failure. It turns false when a copy failed, and then error_
        // already names the exact place; while it is true the fault lies in the rule, and error is
        // still to be reported. It starts true because a rule can fail before its first copy.
        bool made = true;
        // No budget is passed: the budget counts the values of lists, while repeated objects are
        // held back by kMaxObjects.
        const bool ok = forEachCopy(
            rule, vars, texts_, options_.categories, arena_, nullptr,
            [&] {
                // Each copy is the one entry of a list of its own, as if written out.
                return made = depth + 1 > 64 ? fail(file, {parent}, "objects nested too deeply")
                                             : entry(*object, parent, templ, file, vars, depth + 1,
                                                     {parent, 0});
            },
            error);
        return ok || (made && fail(file, where, error));
    }

    // The order must match the names in readKeys, where the position of a name is its Key; kKeys
    // is their number.
    enum Key { Name, Active, Tag, Position, Rect, Order, Components, Children, Ui, kKeys };
    // An object's keys as written, with their values substituted: everything
    // but the children, which substitute themselves.
    struct Keys {
        // given points to the value as written and is null for a key that is missing; value is the
        // same with its "{expr}" filled in. For the children only given is set.
        std::array<const SceneValue*, kKeys> given{};
        std::array<SceneValue, kKeys> value;
        bool has(Key key) const { return given[key] != nullptr; }
        const SceneValue& at(Key key) const { return value[key]; }
    };

    bool readKeys(const SceneValue& src, const Vars& vars, Keys& keys, const std::string& file,
                  const Place& where) {
        static const std::string_view known[kKeys] = {
            "name", "active", "tag", "position", "rect", "order", "components", "children", "ui"};
        std::string error;
        // In the order of the keys (the order of the errors).
        for (const SceneMember* m = src.memberBegin(); m != src.memberEnd(); ++m) {
            int key = 0;
            while (key < kKeys && m->key != known[key])
                ++key;
            if (key == kKeys)
                return fail(file, where, "unknown key \"" + std::string(m->key) + "\"");
            keys.given[key] = &m->value;
            // Children may hold repeats with variables that do not exist yet; filling them in here
            // would fail on an inner "{j}" as an unknown variable.
            if (key != Children &&
                !substitute(m->value, vars, texts_, arena_, keys.value[key], error))
                return fail(file, where, error);
        }
        return true;
    }

    bool one(const SceneValue& src, ObjectRef parent, bool templ, const std::string& file,
             Vars& vars, int depth, const Place& where) {
        Keys keys;
        if (!readKeys(src, vars, keys, file, where)) return false;
        // A name that is only "{i}" has become a number by now and is refused; "item{i}" stays a
        // text.
        if (!keys.has(Name) || !keys.at(Name).isText() || keys.at(Name).str().empty())
            return fail(file, where, "every object needs a \"name\"");
        if (keys.has(Active) && !keys.at(Active).isBool())
            return fail(file, where, "\"active\" must be true or false");
        const bool active = !keys.has(Active) || keys.at(Active).boolean;
        // Tested before the object is made, so a scene can have exactly kMaxObjects. Objects and
        // templates count together, from included files and repeats too.
        if (created_.size() >= std::size_t(kMaxObjects))
            return fail(file, where,
                        "more than " + std::to_string(kMaxObjects) + " objects in one scene");
        const ObjectRef ref = world_.createObject(keys.at(Name).string(), parent, active, templ);
        // The object exists from here on, so errors name its path instead of its place in a list.
        const Place path{ref};
        created_.push_back(ref);
        if (!place(*world_.get(ref), keys, file, path)) return false;
        if (keys.has(Components) && !addComponents(ref, keys.at(Components), file, path))
            return false;
        if (keys.has(Children)) {
            // Uses the list as written, since readKeys leaves the substituted value of the
            // children empty.
            if (!keys.given[Children]->isList())
                return fail(file, path, "\"children\" must be a list");
            if (!objects(*keys.given[Children], ref, templ, file, vars, depth + 1)) return false;
        }
        return true;
    }

    // The tag, order and where the object lies.
    bool place(Object& obj, const Keys& keys, const std::string& file, const Place& path) {
        if (keys.has(Tag)) {
            if (!keys.at(Tag).isText()) return fail(file, path, "\"tag\" must be a text");
            obj.tag = keys.at(Tag).str();
        }
        if (keys.has(Order)) {
            if (!keys.at(Order).isInteger())
                return fail(file, path, "\"order\" must be an integer");
            // The substituted value is read, so an order such as "{i}" arrives as an integer and
            // passes the test above.
            obj.order = int(keys.at(Order).toInt64());
        }
        if (keys.has(Ui)) {
            if (!keys.at(Ui).isBool()) return fail(file, path, "\"ui\" must be true or false");
            obj.ui = keys.at(Ui).boolean;
        }
        if (keys.has(Position)) {
            const SceneValue& p = keys.at(Position);
            if (!p.isList() || p.size() < 2 || p.size() > 3 || !p[0].isNumber() ||
                !p[1].isNumber() || (p.size() == 3 && !p[2].isNumber()))
                return fail(file, path, "\"position\" must be [x, y] or [x, y, z]");
            obj.localPosition = {p[0].toFloat(), p[1].toFloat(),
                                 p.size() == 3 ? p[2].toFloat() : 0.0f};
        }
        if (keys.has(Rect)) {
            const SceneValue& r = keys.at(Rect);
            if (!r.isList() || r.size() != 4)
                return fail(file, path, "\"rect\" must be [x, y, width, height]");
            for (const SceneValue& n : r)
                if (!n.isNumber()) return fail(file, path, "\"rect\" must hold numbers");
            // Read after "ui" and "position", and so stronger than both: an object with a rect is
            // a ui object even if "ui" is false, and its x and y replace the position.
            obj.ui = true;
            obj.localPosition = {r[0].toFloat(), r[1].toFloat(), 0};
            obj.size = {r[2].toFloat(), r[3].toFloat()};
        }
        return true;
    }

    // The object's components, their fields waiting for every object to exist.
    bool addComponents(ObjectRef ref, const SceneValue& list, const std::string& file,
                       const Place& path) {
        if (!list.isList()) return fail(file, path, "\"components\" must be a list");
        // The list has been through readKeys, so its "{expr}" are filled in, except for the items
        // of list rules and the fields of "each", which wait for their own variables.
        for (const SceneValue& c : list) {
            const SceneValue* type = c.find("type");
            if (!type || !type->isText())
                return fail(file, path, "each component needs a \"type\"");
            PendingComponent p{nullptr, world_.registry().find(type->str()), c, &file, ref};
            if (!p.type)
                return fail(file, path, "unknown component type \"" + type->string() + "\"");
            // Made at once although its fields wait, so that in the second pass a field can refer
            // to any component, whether it is written before or after.
            p.component = world_.addComponent(ref, *p.type);
            pending_.push_back(p);
        }
        return true;
    }

    void indexNames() {
        // created_ holds the templates too, so a template can be found by its name, and it counts
        // when two objects share one.
        for (ObjectRef r : created_)
            names_[world_.get(r)->name()].push_back(r);
    }

    bool assign(PendingComponent& p) {
        const Place where{p.object, kNoEntry, p.type};
        std::string error;
        // The fields written out take the place of those "each" makes.
        if (const SceneValue* each = p.source.find("each"))
            if (!assignEach(p, *each)) return false;
        for (const SceneMember* m = p.source.memberBegin(); m != p.source.memberEnd(); ++m) {
            // "type" chose the component in the first pass and "each" was worked through above;
            // neither is a field.
            if (m->key == "type" || m->key == "each") continue;
            SceneValue v;
            // The variables of the repeats around the object are gone by now. readKeys filled in
            // what used them, and an item that waited sees only the variables of the list rules
            // around it.
            Vars none;
            Texts noTexts;
            // listBudget_ is the same for every component, so the limit holds for the lists of the
            // whole scene and not for each one.
            ListScope scope{none, noTexts, options_.categories, listBudget_, arena_};
            if (!expandLists(m->value, scope, v, error)) return fail(*p.file, where, error);
            if (m->key == "enabled") {
                // Tested here and not by a field's load function: "enabled" belongs to every
                // component and is not looked up among the fields of its type.
                if (!v.isBool()) return fail(*p.file, where, "\"enabled\" must be true or false");
                // Applied before any handler runs: the scene is not awake yet.
                if (!v.boolean) p.component->setEnabled(false);
                continue;
            }
            if (!assignField(p, m->key, v)) return false;
        }
        return true;
    }

    // The key comes as a reference to a view because Place keeps a pointer to it for the message.
    bool assignField(PendingComponent& p, const std::string_view& key, const SceneValue& v) {
        const FieldInfo* f = p.type->field(key);
        if (!f)
            return fail(*p.file, {p.object, kNoEntry, p.type},
                        "no field \"" + std::string(key) + "\"");
        std::string error;
        // The loader passes itself along, and the field's load function can ask it for the
        // objects, components, pictures and sounds that the value names.
        if (!f->load(*p.component, v, *this, error))
            return fail(*p.file, {p.object, kNoEntry, p.type, &key}, error);
        return true;
    }

    // "each": [{<copies>, "fields": {name: value}}]: the fields of every copy,
    // their names and values filled in with the copy's variables.
    bool assignEach(PendingComponent& p, const SceneValue& rules) {
        const Place where{p.object, kNoEntry, p.type};
        if (!rules.isList()) return fail(*p.file, where, "\"each\" must be a list");
        std::string error;
        // With {"range": [1, 3], "fields": {"slot{i}": "pic/{i}"}} the fields slot1, slot2 and
        // slot3 get "pic/1", "pic/2" and "pic/3".
        for (const SceneValue& rule : rules) {
            const SceneValue* fields = rule.find("fields");
            if (!fields || !fields->isMap())
                return fail(*p.file, where, "each rule of \"each\" needs \"fields\"");
            // New for each rule, so the rules of one "each" do not see each other's variables.
            Vars vars;
            Texts texts;
            ListScope scope{vars, texts, options_.categories, listBudget_, arena_};
            // As in repeat: false means that assignCopy has already reported the error with its
            // place, and a second report would replace it.
            bool made = true;
            const bool ok = forEachCopy(
                rule, vars, texts, options_.categories, arena_, &listBudget_,
                [&] { return made = assignCopy(p, *fields, scope, error); }, error);
            if (!ok) return made ? fail(*p.file, where, error) : false;
        }
        return true;
    }

    bool assignCopy(PendingComponent& p, const SceneValue& fields, ListScope& scope,
                    std::string& error) {
        for (const SceneMember* m = fields.memberBegin(); m != fields.memberEnd(); ++m) {
            SceneValue key, value, expanded;
            // The name goes through substitute as well, as a text of its own. Then comes the
            // value, and its list rules last, since their bounds may use the copy's variables.
            if (!substitute(arena_.text(m->key), scope.vars, scope.texts, arena_, key, error) ||
                !substitute(m->value, scope.vars, scope.texts, arena_, value, error) ||
                !expandLists(value, scope, expanded, error))
                return fail(*p.file, {p.object, kNoEntry, p.type}, error);
            // A field name that is only "{i}" turns into a number; it needs some text around it,
            // or a text variable, to name a field.
            if (!key.isText())
                return fail(*p.file, {p.object, kNoEntry, p.type},
                            "\"" + std::string(m->key) + "\" names no field");
            // The name lives in the arena, past the load's end of every message.
            if (!assignField(p, key.str(), expanded)) return false;
        }
        return true;
    }

    World& world_;
    const SceneLoadOptions& options_;
    SceneArena arena_;              // every value of the load, as written and as filled in
    std::deque<std::string> files_; // the included files' names, which stay where they are
    // In the order the components were made, which is the order they get their fields in and so
    // the order errors are found.
    std::vector<PendingComponent> pending_;
    std::vector<ObjectRef> created_;
    // Names as the objects hold them; no object is renamed while a scene loads.
    std::unordered_map<std::string_view, std::vector<ObjectRef>> names_;
    // Each object's component of a type, as found (components are all there by then).
    struct ComponentKey {
        std::uint32_t object;
        std::type_index type;
        bool operator==(const ComponentKey&) const = default;
    };
    struct ComponentHash {
        // The standard library has no hash for a struct of this kind. The factor keeps the type
        // and the object's index from simply adding up, and equal keys give equal hashes, as the
        // map requires.
        std::size_t operator()(const ComponentKey& k) const {
            return k.type.hash_code() * 31 + k.object;
        }
    };
    std::unordered_map<ComponentKey, Ref<Component>, ComponentHash> components_;
    // A stack like vars, cut back by forEachCopy after each copy. It is a member, so the walk need
    // not hand it down from call to call.
    Texts texts_; // of the categories' repeats around the object being made
    std::string error_;
    int includes_ = 0;
    long long listBudget_ = kMaxListValues;
};

} // namespace

std::string loadSceneText(World& world, const SceneLoadOptions& options, std::string_view text,
                          const std::string& file) {
    std::string error;
    {
        // The block ends the loader before the world is cleared: its index holds views of the
        // objects' names, which must not outlive the objects.
        Loader loader(world, options);
        error = loader.load(text, file);
    }
    // Clears the whole world, not just what this load made, so a failed load leaves no half-built
    // scene and also nothing that was there before.
    if (!error.empty()) world.clear();
    return error;
}

bool staysInScenesFolder(const std::string& relative) {
    // Judged by the text alone: an empty name, a leading slash and ".." in any place are refused,
    // the last even within a name such as "a..b.json". A path into a subfolder passes.
    return !relative.empty() && relative.front() != '/' && relative.find("..") == std::string::npos;
}

std::string loadSceneFile(World& world, const SceneLoadOptions& options, const std::string& name) {
    // Stricter than for an include: a dot or a slash is refused too, so the name is given without
    // its ending, and "main" reads main.json directly in the scenes folder.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return "scene name \"" + name + "\" may hold only letters, digits, - and _";
    // An empty name passes the loop, which has nothing to look at, and would otherwise read a file
    // called ".json".
    if (name.empty()) return "empty scene name";
    const std::string file = name + ".json";
    std::string text, why;
    if (!readRegularFile(options.scenesDir + "/" + file, kMaxSceneFileBytes, text, why))
        return "no scene \"" + name + "\" (" + options.scenesDir + "/" + file + ": " + why + ")";
    // Messages name the file without its folder, as they do for included files.
    return loadSceneText(world, options, text, file);
}

} // namespace dressup
