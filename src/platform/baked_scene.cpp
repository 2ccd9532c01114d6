/*
 * Writes a loaded world to one binary file and rebuilds a world from such a file. The stream has a
 * fixed order: magic, format, registry signature, source file hashes, type names, sprite names,
 * objects with their components, field values, and a checksum over all of it. writeBakedScene()
 * and Reader must walk that order alike, since no marks separate the parts. Objects, components
 * and sprites are referred to by their place in a list, counted from 1 so that 0 can mean none.
 * Failures come back as text; an empty string is success.
 */
#include "platform/baked_scene.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/baked_values.h"
#include "platform/registry.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace dressup {

namespace {

constexpr std::string_view kMagic = "DRESSUPSCENE";
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kChecksumBytes = 8;

enum ObjectFlags : std::uint8_t { kActive = 1, kTemplate = 2, kUi = 4 };

// Opening at the end lets tellg() give the size, so the string is sized once. A short read returns
// false; an empty file succeeds with an empty string.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(std::size_t(size));
    in.seekg(0);
    return bool(in.read(out.data(), size));
}

// Every type with its fields and the types of their values, in name order: a
// baked scene written by other code reads as out of date, not as nonsense.
std::uint64_t registrySignature(const TypeRegistry& registry) {
    std::vector<const TypeInfo*> types = registry.all();
    std::sort(types.begin(), types.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    std::uint64_t h = bakeHash("");
    for (const TypeInfo* t : types) {
        h = bakeHash(t->name, h);
        for (const FieldInfo& f : t->fields) {
            // The newlines keep neighbours apart: without them a field "ab" of kind "c" would hash
            // the same as a field "a" of kind "bc".
            h = bakeHash("\n", bakeHash(f.name, h));
            h = bakeHash("\n", bakeHash(f.kind, h));
        }
        h = bakeHash("\n\n", h);
    }
    return h;
}

// Takes the last eight bytes, lowest first, whatever the machine's byte order. The caller must
// have checked that there are that many, or the index wraps.
std::uint64_t storedChecksum(std::string_view bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < kChecksumBytes; ++i)
        v |= std::uint64_t(std::uint8_t(bytes[bytes.size() - kChecksumBytes + i])) << (8 * i);
    return v;
}

// One reading of one body, in three passes: header(), objects(), fields(). Values come last
// because a field may refer to an object or component that stands later in the file. The folder
// name and record are borrowed and must outlive the reader.
class Reader {
  public:
    Reader(World& world, std::string_view body, const std::string& scenesDir, SceneRecord* record)
        : world_(world), in_(body, world), scenesDir_(scenesDir), record_(record) {}

    std::string read() {
        if (!header()) return in_.error();
        {
            // The sprites are looked up beside the making of the objects, which
            // needs none of them; nothing else uses the resources meanwhile.
            std::jthread sprites([this] { findSprites(); });
            if (!objects()) return in_.error();
        }
        // The end of the block has joined the thread, so missingSprite_ can be read. This must
        // precede fields(), whose sprite numbers could run past the shortened list.
        if (!missingSprite_.empty())
            return "no sprite \"" + missingSprite_ + "\" in the packaged resources";
        if (!fields()) return in_.error();
        // No marks separate the values, so a field reader that takes too few bytes shifts all that
        // follows; leftover bytes reveal it.
        if (!in_.atEnd()) return "bytes left over after the last component";
        return "";
    }

  private:
    bool header() {
        std::string magic(kMagic.size(), '\0');
        for (char& c : magic) {
            std::uint8_t b;
            if (!in_.u8(b)) return false;
            c = char(b);
        }
        std::uint32_t format;
        std::uint64_t signature;
        if (magic != kMagic) return in_.fail("not a baked scene");
        if (!in_.u32(format)) return false;
        if (format != kFormat) return in_.fail("format " + std::to_string(format));
        if (!in_.u64(signature)) return false;
        // Values are stored under a field's index in its type, so an added or reordered field
        // would send them to the wrong member.
        if (signature != registrySignature(world_.registry()))
            return in_.fail("made by a game with other component types or fields");
        std::uint32_t files;
        // 12 is the smallest entry: four bytes for the length of the name and eight for the hash.
        if (!in_.count(files, 12)) return false;
        for (std::uint32_t i = 0; i < files; ++i) {
            std::string name, content;
            std::uint64_t hash;
            if (!in_.text(name) || !in_.u64(hash)) return false;
            if (!staysInScenesFolder(name))
                return in_.fail("a scene file outside the scenes folder");
            if (!readFile(scenesDir_ + "/" + name, content)) return in_.fail("cannot read " + name);
            if (bakeHash(content) != hash) return in_.fail(name + " changed since the bake");
            if (record_) record_->files.push_back(name);
        }
        std::uint32_t types;
        if (!in_.count(types, 4)) return false;
        for (std::uint32_t i = 0; i < types; ++i) {
            std::string name;
            if (!in_.text(name)) return false;
            const TypeInfo* info = world_.registry().find(name);
            if (!info) return in_.fail("unknown component type \"" + name + "\"");
            types_.push_back(info);
        }
        std::uint32_t sprites;
        if (!in_.count(sprites, 4)) return false;
        spriteNames_.resize(sprites);
        for (std::string& name : spriteNames_)
            if (!in_.text(name)) return false;
        return true;
    }

    // Runs beside objects(), so a miss goes into missingSprite_ and not through in_.fail(), which
    // objects() may be calling at the same moment. The sprites keep the order of their names,
    // because BakedIn::sprite() finds them by position.
    void findSprites() {
        Resources& resources = world_.resources();
        in_.sprites.reserve(spriteNames_.size());
        for (const std::string& name : spriteNames_) {
            const Sprite sprite = resources.sprite(name);
            if (sprite.empty()) {
                missingSprite_ = name;
                return;
            }
            in_.sprites.push_back(sprite);
        }
    }

    bool objects() {
        std::uint32_t count;
        // 41 is an object with an empty name and tag: two text lengths (8), parent, order and
        // component count (12), flags (1) and five floats (20).
        if (!in_.count(count, 41)) return false;
        in_.objects.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string name, tag;
            std::uint32_t parent, order, components;
            std::uint8_t flags;
            Vec3 position;
            Vec2 size;
            if (!in_.text(name) || !in_.u32(parent) || !in_.u8(flags) || !in_.text(tag) ||
                !in_.u32(order) || !in_.f32(position.x) || !in_.f32(position.y) ||
                !in_.f32(position.z) || !in_.f32(size.x) || !in_.f32(size.y) ||
                !in_.count(components, 5))
                return false;
            // Object i may name parents 1 to i, those already made: for i = 3, parent 3 is the
            // object just before and 4 would be itself. This keeps the index below in range, and
            // it requires a bake to list parents before children.
            if (parent > i) return in_.fail("an object before its parent");
            if (name.empty()) return in_.fail("an object without a name");
            const ObjectRef ref =
                world_.createObject(std::move(name), parent ? in_.objects[parent - 1] : ObjectRef{},
                                    flags & kActive, flags & kTemplate);
            Object& o = *world_.get(ref);
            o.tag = std::move(tag);
            // Stored unsigned: an order of -1 travels as 4294967295 and comes back as -1.
            o.order = std::int32_t(order);
            o.ui = flags & kUi;
            o.localPosition = position;
            o.size = size;
            in_.objects.push_back(ref);
            for (std::uint32_t c = 0; c < components; ++c) {
                std::uint32_t type;
                std::uint8_t enabled;
                if (!in_.u32(type) || !in_.u8(enabled)) return false;
                if (type >= types_.size()) return in_.fail("a component of no listed type");
                Component* made = world_.addComponent(ref, *types_[type]);
                // Before any handler runs, as the loader does: the scene is not awake.
                if (!enabled) made->setEnabled(false);
                made_.push_back({made, types_[type]});
            }
        }
        return true;
    }

    // Goes through made_ in file order, reading for each component a count and then pairs of field
    // index and value. Fields that are not listed keep what the component was made with.
    bool fields() {
        for (const auto& [component, type] : made_) {
            std::uint32_t count;
            if (!in_.count(count, 4)) return false;
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint32_t field;
                if (!in_.u32(field)) return false;
                if (field >= type->fields.size())
                    return in_.fail(type->name + " has no field " + std::to_string(field));
                if (!type->fields[field].read(*component, in_))
                    return in_.fail(type->name + "." + type->fields[field].name + " does not read");
                if (record_) record_->fields[component].push_back(std::uint16_t(field));
            }
        }
        return true;
    }

    World& world_;
    BakedIn in_;
    const std::string& scenesDir_;
    SceneRecord* record_;
    std::vector<const TypeInfo*> types_;
    std::vector<std::string> spriteNames_;
    std::string missingSprite_;
    std::vector<std::pair<Component*, const TypeInfo*>> made_;
};

} // namespace

// One result can seed the next call to chain pieces, but the split matters: eight bytes in one
// call go in as a word, while two calls of four take them singly and give another hash. 20 bytes
// take two words, then four single bytes.
std::uint64_t bakeHash(std::string_view bytes, std::uint64_t seed) {
    // FNV-1a taken eight bytes at a time: the checksum covers the whole file.
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t h = seed;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        for (int b = 0; b < 8; ++b)
            word |= std::uint64_t(std::uint8_t(bytes[i + b])) << (8 * b);
        h = (h ^ word) * kPrime;
        // Multiplication carries a change upward only; the shift brings high bits down to the low
        // ones.
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ std::uint8_t(bytes[i])) * kPrime;
    return h;
}

// --- the value streams ------------------------------------------------------------

BakedOut::BakedOut(const World& world) : world_(world) {
    // The numbers follow allObjects(), the order in which writeBakedScene() writes objects and
    // Reader collects them; in any other order references would point elsewhere.
    std::uint32_t n = 0;
    for (const ObjectRef ref : world.allObjects())
        numbers_[ref.index] = ++n;
}

std::uint32_t BakedOut::number(ObjectRef ref) const {
    // The map is keyed by index without generation, so a reference to an object that is gone must
    // be turned away before the lookup.
    if (!world_.exists(ref)) return 0;
    const auto it = numbers_.find(ref.index);
    return it == numbers_.end() ? 0 : it->second;
}

void BakedOut::object(ObjectRef ref) {
    u32(number(ref));
}

// Written as the owner's number and the place in its component list, both from 1: the second
// component of the third object is 3, 2. Index and generation belong to this world and would mean
// nothing in the one rebuilt.
void BakedOut::component(std::uint32_t index, std::uint32_t generation) {
    const Component* c = world_.getComponent(index, generation);
    if (!c) {
        u32(0);
        u32(0);
        return;
    }
    const auto& list = world_.get(c->objectRef())->components();
    u32(number(c->objectRef()));
    u32(std::uint32_t(std::find(list.begin(), list.end(), c) - list.begin()) + 1);
}

bool BakedIn::object(ObjectRef& ref) {
    std::uint32_t n;
    if (!u32(n)) return false;
    if (n > objects.size()) return fail("an object that is not in the scene");
    ref = n ? objects[n - 1] : ObjectRef{};
    return true;
}

bool BakedIn::component(std::type_index type, std::uint32_t& index, std::uint32_t& generation) {
    std::uint32_t object, position;
    if (!u32(object) || !u32(position)) return false;
    if (object == 0) {
        index = generation = 0;
        return true;
    }
    if (object > objects.size()) return fail("a component of an object not in the scene");
    const auto& list = world_.get(objects[object - 1])->components();
    if (position == 0 || position > list.size()) return fail("a component that is not there");
    const Component* c = list[position - 1];
    // The exact class must match; a class derived from the wanted one is refused.
    if (std::type_index(typeid(*c)) != type) return fail("a component of another type");
    const auto ref = c->self<Component>();
    index = ref.index;
    generation = ref.generation;
    return true;
}

void BakedOut::sprite(const Sprite& sprite) {
    if (sprite.empty()) return u32(0);
    // An asset already seen keeps its first number, so a sprite used by many fields adds one name
    // to the list.
    const auto [it, added] =
        spriteNumbers_.emplace(sprite.asset(), std::uint32_t(spriteNames_.size() + 1));
    if (added) spriteNames_.push_back(sprite.name());
    u32(it->second);
}

bool BakedIn::sprite(Sprite& sprite) {
    std::uint32_t n;
    if (!u32(n)) return false;
    if (n > sprites.size()) return fail("a sprite that is not in the list");
    sprite = n ? sprites[n - 1] : Sprite();
    return true;
}

// Sounds are looked up by name during fields(), when the sprite thread has ended and the resources
// have one user again. An empty name means no clip.
bool BakedIn::audio(AudioClip& clip) {
    std::string name;
    if (!text(name)) return false;
    if (name.empty()) return clip = AudioClip(), true;
    clip = world_.resources().audio(name);
    return !clip.path.empty() || fail("no sound \"" + name + "\" in the packaged resources");
}

// --- the scene ----------------------------------------------------------------------

std::string writeBakedScene(const World& world, const SceneRecord& record,
                            const std::string& scenesDir, const std::string& path) {
    BakedOut out(world);
    out.bytes().append(kMagic);
    out.u32(kFormat);
    out.u64(registrySignature(world.registry()));
    out.u32(std::uint32_t(record.files.size()));
    for (const std::string& file : record.files) {
        std::string content;
        if (!readFile(scenesDir + "/" + file, content)) return "cannot read " + file;
        out.text(file);
        out.u64(bakeHash(content));
    }

    const std::vector<ObjectRef> objects = world.allObjects();
    std::vector<const TypeInfo*> types;
    std::unordered_map<const TypeInfo*, std::uint32_t> typeNumbers;
    std::vector<std::pair<const Component*, const TypeInfo*>> components;
    // Gathers components in the order Reader will make them, by object and then by place. Types
    // are numbered from 0 as they are first met.
    for (const ObjectRef ref : objects)
        for (const Component* c : world.get(ref)->components()) {
            const TypeInfo* info = world.registry().find(std::type_index(typeid(*c)));
            if (!info) return "a component of a type the registry does not know";
            if (typeNumbers.emplace(info, std::uint32_t(types.size())).second)
                types.push_back(info);
            components.emplace_back(c, info);
        }
    // The fields first, aside, for the list of the sprites they name.
    BakedOut values(world);
    for (const auto& [c, info] : components) {
        const auto it = record.fields.find(c);
        // The zero is needed even with nothing recorded, because fields() reads a count for each
        // component.
        if (it == record.fields.end()) {
            values.u32(0);
            continue;
        }
        values.u32(std::uint32_t(it->second.size()));
        for (const std::uint16_t field : it->second) {
            values.u32(field);
            info->fields[field].write(*c, values);
        }
    }

    out.u32(std::uint32_t(types.size()));
    for (const TypeInfo* t : types)
        out.text(t->name);
    out.u32(std::uint32_t(values.spriteNames().size()));
    for (const std::string& name : values.spriteNames())
        out.text(name);

    out.u32(std::uint32_t(objects.size()));
    for (const ObjectRef ref : objects) {
        const Object& o = *world.get(ref);
        out.text(o.name());
        out.u32(out.number(o.parent()));
        out.u8(std::uint8_t((o.activeSelf() ? kActive : 0) | (o.isTemplate() ? kTemplate : 0) |
                            (o.ui ? kUi : 0)));
        out.text(o.tag);
        out.u32(std::uint32_t(o.order));
        for (const float v :
             {o.localPosition.x, o.localPosition.y, o.localPosition.z, o.size.x, o.size.y})
            out.f32(v);
        out.u32(std::uint32_t(o.components().size()));
        for (const Component* c : o.components()) {
            out.u32(typeNumbers.at(world.registry().find(std::type_index(typeid(*c)))));
            out.u8(c->enabled() ? 1 : 0);
        }
    }
    out.bytes() += values.bytes();
    // The hash is taken before u64() appends it, so it covers everything but itself, as
    // readBakedScene() expects.
    out.u64(bakeHash(out.bytes()));

    // Written aside and moved into place, so a game never reads half a bake.
    const std::string part = path + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(out.bytes().data(), std::streamsize(out.bytes().size()));
        // Buffered bytes may fail only when they leave, so the flush is what is tested. The block
        // then closes the file before the rename.
        if (!file.flush()) return "cannot write " + part;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) return "cannot move " + part + " to " + path;
    return "";
}

// A failure found before Reader starts leaves world and record untouched; one found by Reader
// empties both, so no caller gets half a scene.
std::string readBakedScene(World& world, const std::string& scenesDir, const std::string& path,
                           SceneRecord* record) {
    std::string bytes;
    if (!readFile(path, bytes)) return "cannot read " + path;
    // At least 20 bytes, 12 of magic and 8 of checksum; with fewer than 8 the subtraction below
    // would wrap.
    if (bytes.size() < kMagic.size() + kChecksumBytes) return "too short to be a baked scene";
    const std::string_view body(bytes.data(), bytes.size() - kChecksumBytes);
    if (bakeHash(body) != storedChecksum(bytes)) return "damaged (its checksum differs)";
    const std::string error = Reader(world, body, scenesDir, record).read();
    if (!error.empty()) {
        // Clearing the world leaves the record's component pointers with nothing behind them, so
        // the record is reset too.
        world.clear();
        if (record) *record = SceneRecord{};
    }
    return error;
}

} // namespace dressup
