#include "platform/scene/baked_scene.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <semaphore>
#include <thread>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/baked_values.h"
#include "platform/scene/first_frame.h"
#include "platform/system/mapped_file.h"
#include "platform/core/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/system/spin_wait.h"
#include "platform/system/thread_heap.h"
#include "platform/core/world.h"

namespace dressup {

namespace {

constexpr std::string_view kMagic = "DRESSUPSCENE";
constexpr std::uint32_t kFormat = 5;
// The components' values are written in parts, read side by side.
constexpr std::uint32_t kValueParts = 16;
constexpr std::uint32_t kMostValueParts = 64;
constexpr std::ptrdiff_t kHelpers = 3; // threads of a read beside the loading one
constexpr std::size_t kChecksumBytes = 8;
constexpr std::uint32_t kMostPictureSide = 1 << 15;
constexpr int kMostTextSize = 1000;

enum ObjectFlags : std::uint8_t { kActive = 1, kTemplate = 2, kUi = 4 };

// A whole file with plain reads: a load hashes a few dozen small files, for which
// a buffered stream's set-up costs more than the reading.
bool readFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (ok && got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) got += std::size_t(n);
        }
    }
    ::close(fd);
    return ok;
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
            h = bakeHash("\n", bakeHash(f.name, h));
            h = bakeHash("\n", bakeHash(f.kind, h));
        }
        h = bakeHash("\n\n", h);
    }
    return h;
}

std::uint64_t storedChecksum(std::string_view bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < kChecksumBytes; ++i)
        v |= std::uint64_t(std::uint8_t(bytes[bytes.size() - kChecksumBytes + i])) << (8 * i);
    return v;
}

// The waits of a read last about a millisecond (spin_wait.h).
template <class Semaphore> void acquireSoon(Semaphore& semaphore) {
    if (!spinFor(std::chrono::milliseconds(1), [&] { return semaphore.try_acquire(); }))
        semaphore.acquire();
}

class Reader {
  public:
    // The file's bytes, at least a checksum's.
    Reader(World& world, std::string_view bytes, const std::string& scenesDir, SceneRecord* record,
           const std::function<void(FirstFrame)>& firstFrame)
        : world_(world), body_(bytes.substr(0, bytes.size() - kChecksumBytes)),
          checksum_(storedChecksum(bytes)), in_(body_, world), scenesDir_(scenesDir),
          record_(record), firstFrame_(firstFrame) {}

    std::string read() {
        // Beside the loading thread, which reads the header and makes the
        // objects, three helpers: two read the picture folders' digests
        // between them, then one checks the checksum and, once the header
        // names them, the scene files, and the other finds the sprites,
        // checking them against the folders; the third faults in the memory
        // the objects are made in. Then all read the parts of the components'
        // values side by side with the loading thread, once the objects and
        // sprites are there. The bytes are never trusted (baked_values.h), so
        // reading a damaged file before its checksum is known does no harm.
        // Nothing else uses the resources meanwhile.
        std::counting_semaphore<2> headerRead(0);
        std::binary_semaphore foldersRead(0), spritesFound(0);
        std::counting_semaphore<kHelpers> objectsMade(0);
        bool headerOk = false, helpersRead = false, intact = false;
        std::string filesChanged;
        const auto readValues = [&] {
            acquireSoon(objectsMade);
            if (helpersRead) readParts();
        };
        std::jthread checks([&] {
            world_.resources().pictureFolderDigests();
            foldersRead.release();
            intact = bakeHash(body_) == checksum_;
            headerRead.acquire();
            if (headerOk) filesChanged = sceneFilesChanged();
            readValues();
        });
        std::jthread sprites([&] {
            const auto lists = pictureLists(world_.resources());
            world_.resources().pictureFolderDigests(); // beside the first helper
            headerRead.acquire();
            if (headerOk) findSprites(foldersRead, lists);
            spritesFound.release();
            readValues();
        });
        std::binary_semaphore heapGrown(0);
        HeapRoom room;
        std::jthread values([&] {
            heapGrown.acquire();
            populateHeap(room);
            readValues();
        });
        headerOk = header();
        headerRead.release(2);
        // About what the objects and components of the screen's scene take on
        // this thread, with room to spare: an object for every two components.
        if (headerOk) room = growThreadHeap(std::size_t(components_) * 400);
        heapGrown.release();
        const bool objectsOk = headerOk && objects();
        acquireSoon(spritesFound);
        const bool valuesReadable = objectsOk && missingSprite_.empty() && valueParts();
        // What a bake records of the values is gathered on one thread.
        helpersRead = valuesReadable && !record_;
        objectsMade.release(kHelpers);
        if (valuesReadable) readParts();
        for (std::jthread* helper : {&checks, &sprites, &values})
            helper->join();

        if (!intact) return "damaged (its checksum differs)";
        if (!objectsOk) return in_.error();
        if (!filesChanged.empty()) return filesChanged;
        if (!missingSprite_.empty())
            return "no sprite \"" + missingSprite_ + "\" in the packaged resources";
        if (!valuesReadable) return in_.error();
        for (const std::string& error : partErrors_)
            if (!error.empty()) return error;
        return "";
    }

  private:
    using ListHashes = std::vector<std::pair<std::string, std::uint64_t>>; // files, hashes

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
        if (signature != registrySignature(world_.registry()))
            return in_.fail("made by a game with other component types or fields");
        std::uint32_t files;
        if (!in_.count(files, 12)) return false;
        for (std::uint32_t i = 0; i < files; ++i) {
            std::string name;
            std::uint64_t hash;
            if (!in_.text(name) || !in_.u64(hash)) return false;
            if (!staysInScenesFolder(name))
                return in_.fail("a scene file outside the scenes folder");
            if (record_) record_->files.push_back(name);
            sceneFiles_.emplace_back(std::move(name), hash);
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
        std::uint32_t lists;
        if (!in_.count(lists, 12)) return false;
        lists_.resize(lists);
        for (auto& [name, hash] : lists_)
            if (!in_.text(name) || !in_.u64(hash)) return false;
        std::uint32_t folders;
        if (!in_.count(folders, 16)) return false;
        for (std::uint32_t i = 0; i < folders; ++i) {
            std::string name;
            Resources::FolderDigest digest;
            if (!in_.text(name) || !in_.u32(digest.pictures) || !in_.u64(digest.digest))
                return false;
            folders_.insert_or_assign(std::move(name), digest);
        }
        std::uint32_t sprites;
        if (!in_.count(sprites, 29)) return false;
        found_.resize(sprites);
        for (SpriteAsset& sprite : found_) {
            std::uint8_t listed;
            std::uint32_t v[6];
            if (!in_.text(sprite.name) || !in_.u8(listed)) return false;
            for (std::uint32_t& n : v)
                if (!in_.u32(n)) return false;
            // Only sizes a look-up could have found.
            if (v[0] == 0 || v[1] == 0 || std::any_of(v, v + 6, [](std::uint32_t n) {
                    return n > std::uint32_t(kMostPictureSide);
                }))
                return in_.fail("a sprite of no possible size");
            sprite.listed = listed != 0;
            sprite.width = int(v[0]);
            sprite.height = int(v[1]);
            sprite.partX = int(v[2]);
            sprite.partY = int(v[3]);
            sprite.partWidth = int(v[4]);
            sprite.partHeight = int(v[5]);
        }
        return readFirstFrame() && readValueParts();
    }

    // Why the scene files are not the ones baked, or "".
    std::string sceneFilesChanged() const {
        std::string content;
        for (const auto& [name, hash] : sceneFiles_) {
            if (!readFile(scenesDir_ + "/" + name, content)) return "cannot read " + name;
            if (bakeHash(content) != hash) return name + " changed since the bake";
        }
        return "";
    }

    // How many components there are, then where each part of the values after
    // the first begins: strictly after the last.
    bool readValueParts() {
        if (!in_.count(components_, 5)) return false;
        std::uint32_t parts;
        if (!in_.u32(parts)) return false;
        if (parts == 0 || parts > kMostValueParts) return in_.fail("no possible parts of the values");
        parts_.resize(parts);
        for (std::size_t i = 1; i < parts_.size(); ++i) {
            if (!in_.u32(parts_[i].first) || !in_.u32(parts_[i].offset)) return false;
            if (parts_[i].first <= parts_[i - 1].first || parts_[i].offset <= parts_[i - 1].offset)
                return in_.fail("parts of the values out of order");
        }
        return true;
    }

    // What the first frame draws: sprites by their places in the list.
    bool readFirstFrame() {
        std::uint32_t pictures, texts;
        if (!in_.count(pictures, 12)) return false;
        firstPictures_.resize(pictures);
        for (auto& [sprite, width, height] : firstPictures_) {
            if (!in_.u32(sprite) || !in_.u32(width) || !in_.u32(height)) return false;
            if (sprite == 0 || sprite > found_.size()) return in_.fail("a picture of no sprite");
            if (width == 0 || height == 0 || width > kMostPictureSide || height > kMostPictureSide)
                return in_.fail("a picture of no possible size");
        }
        if (!in_.count(texts, 33)) return false;
        first_.texts.resize(texts);
        for (FirstText& t : first_.texts) {
            std::uint32_t size, width;
            std::uint8_t bold;
            if (!in_.text(t.text) || !in_.u32(size) || !in_.u8(bold) || !in_.f32(t.color.r) ||
                !in_.f32(t.color.g) || !in_.f32(t.color.b) || !in_.f32(t.color.a) ||
                !in_.text(t.align) || !in_.u32(width))
                return false;
            if (size > std::uint32_t(kMostTextSize) || width > kMostPictureSide)
                return in_.fail("a text of no possible size");
            t.size = int(size);
            t.bold = bold != 0;
            t.width = int(width);
        }
        return true;
    }

    // The picture lists there are now, with their hashes; when one does not
    // read, a list that no bake holds (no file is named "").
    static ListHashes pictureLists(const Resources& resources) {
        ListHashes lists;
        std::string content;
        for (std::string& file : resources.listFiles()) {
            if (!readFile(resources.root() + "/res/" + file, content)) return {{"", 0}};
            lists.emplace_back(std::move(file), bakeHash(content));
        }
        return lists;
    }

    // The resources are read from elsewhere until the folders are. lists: the
    // picture lists as they are now (pictureLists).
    void findSprites(std::binary_semaphore& foldersRead, const ListHashes& lists) {
        Resources& resources = world_.resources();
        // Whether the picture lists are the files the sprites were found from.
        const bool asBaked = lists == lists_;
        foldersRead.acquire();
        // Folders that hold the pictures they held at the bake hold every
        // sprite's file; otherwise each is looked for in its folder.
        const bool seen = resources.pictureFolderDigests() == folders_;
        // Taken from found_ when interned as it is; left there otherwise.
        const auto find = [&](SpriteAsset&& found) {
            return asBaked ? resources.listedSprite(std::move(found), seen)
                           : resources.sprite(found.name);
        };
        resources.reserveSprites(found_.size());
        // The first frame's pictures first, for the renderer to start on.
        if (firstFrame_) {
            for (const auto& [sprite, width, height] : firstPictures_)
                first_.pictures.push_back(
                    {find(SpriteAsset(found_[sprite - 1])), int(width), int(height)});
            if (std::none_of(first_.pictures.begin(), first_.pictures.end(),
                             [](const FirstPicture& p) { return p.sprite.empty(); }))
                firstFrame_(std::move(first_));
        }
        in_.sprites.reserve(found_.size());
        for (SpriteAsset& found : found_) {
            const Sprite sprite = find(std::move(found));
            if (sprite.empty()) {
                missingSprite_ = found.name;
                return;
            }
            in_.sprites.push_back(sprite);
        }
    }

    bool objects() {
        std::uint32_t count;
        if (!in_.count(count, 41)) return false;
        in_.objects.reserve(count);
        world_.reserve(count, components_);
        made_.reserve(components_);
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
            if (parent > i) return in_.fail("an object before its parent");
            if (name.empty()) return in_.fail("an object without a name");
            const ObjectRef ref =
                world_.createObject(std::move(name), parent ? in_.objects[parent - 1] : ObjectRef{},
                                    flags & kActive, flags & kTemplate);
            Object& o = *world_.get(ref);
            o.tag = std::move(tag);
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

    // The parts the header listed, against the components made and the bytes left.
    bool valueParts() {
        if (made_.size() != components_) return in_.fail("other components than the header counts");
        const std::size_t bytes = in_.left();
        for (std::size_t i = 1; i < parts_.size(); ++i)
            if (parts_[i].first > made_.size() || parts_[i].offset > bytes)
                return in_.fail("a part of the values outside them");
        valuesAt_ = in_.position();
        partErrors_.resize(parts_.size());
        return in_.skip(bytes);
    }

    void readParts() {
        for (std::size_t i; (i = nextPart_++) < parts_.size();) {
            const bool last = i + 1 == parts_.size();
            const std::size_t begin = parts_[i].offset;
            const std::size_t end = last ? in_.position() - valuesAt_ : parts_[i + 1].offset;
            BakedIn in(in_, valuesAt_ + begin, end - begin);
            if (!readPart(in, parts_[i].first, last ? made_.size() : parts_[i + 1].first))
                partErrors_[i] = in.error();
            else if (!in.atEnd())
                partErrors_[i] = last ? "bytes left over after the last component"
                                      : "a part of the values ends before the next begins";
        }
    }

    bool readPart(BakedIn& in, std::size_t first, std::size_t end) {
        for (std::size_t c = first; c < end; ++c) {
            const auto& [component, type] = made_[c];
            std::uint32_t count;
            if (!in.count(count, 4)) return false;
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint32_t field;
                if (!in.u32(field)) return false;
                if (field >= type->fields.size())
                    return in.fail(type->name + " has no field " + std::to_string(field));
                if (!type->fields[field].read(*component, in))
                    return in.fail(type->name + "." + type->fields[field].name + " does not read");
                if (record_) record_->fields[component].push_back(std::uint16_t(field));
            }
        }
        return true;
    }

    World& world_;
    std::string_view body_; // the file but its checksum
    std::uint64_t checksum_;
    BakedIn in_;
    const std::string& scenesDir_;
    SceneRecord* record_;
    std::vector<std::pair<std::string, std::uint64_t>> sceneFiles_; // names, hashes
    std::vector<const TypeInfo*> types_;
    ListHashes lists_;                                       // picture lists, hashes
    std::map<std::string, Resources::FolderDigest> folders_; // the pictures found in
    std::vector<SpriteAsset> found_;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> firstPictures_;
    FirstFrame first_;
    const std::function<void(FirstFrame)>& firstFrame_;
    std::string missingSprite_;
    std::vector<std::pair<Component*, const TypeInfo*>> made_;
    struct Part {
        std::uint32_t first = 0;  // the component it begins with
        std::uint32_t offset = 0; // where it begins in the values
    };
    std::uint32_t components_ = 0;
    std::vector<Part> parts_;
    std::size_t valuesAt_ = 0; // where the values begin in the file
    std::atomic<std::size_t> nextPart_ = 0;
    std::vector<std::string> partErrors_;
};

} // namespace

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
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ std::uint8_t(bytes[i])) * kPrime;
    return h;
}

// --- the value streams ------------------------------------------------------------

BakedOut::BakedOut(const World& world) : world_(world) {
    std::uint32_t n = 0;
    for (const ObjectRef ref : world.allObjects())
        numbers_[ref.index] = ++n;
}

std::uint32_t BakedOut::number(ObjectRef ref) const {
    if (!world_.exists(ref)) return 0;
    const auto it = numbers_.find(ref.index);
    return it == numbers_.end() ? 0 : it->second;
}

void BakedOut::object(ObjectRef ref) {
    u32(number(ref));
}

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
    const std::vector<ObjectRef>& objects = whole().objects;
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
    const std::vector<ObjectRef>& objects = whole().objects;
    if (object > objects.size()) return fail("a component of an object not in the scene");
    const auto& list = world_.get(objects[object - 1])->components();
    if (position == 0 || position > list.size()) return fail("a component that is not there");
    const Component* c = list[position - 1];
    if (std::type_index(typeid(*c)) != type) return fail("a component of another type");
    const auto ref = c->self<Component>();
    index = ref.index;
    generation = ref.generation;
    return true;
}

void BakedOut::sprite(const Sprite& sprite) {
    if (sprite.empty()) return u32(0);
    const auto [it, added] =
        spriteNumbers_.emplace(sprite.asset(), std::uint32_t(sprites_.size() + 1));
    if (added) sprites_.push_back(sprite.asset());
    u32(it->second);
}

bool BakedIn::sprite(Sprite& sprite) {
    std::uint32_t n;
    if (!u32(n)) return false;
    const std::vector<Sprite>& sprites = whole().sprites;
    if (n > sprites.size()) return fail("a sprite that is not in the list");
    sprite = n ? sprites[n - 1] : Sprite();
    return true;
}

bool BakedIn::audio(AudioClip& clip) {
    std::string name;
    if (!text(name)) return false;
    if (name.empty()) return clip = AudioClip(), true;
    {
        const std::lock_guard lock(whole().lookups_);
        clip = world_.resources().audio(name);
    }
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
    std::vector<std::size_t> starts; // where each component's values begin
    for (const auto& [c, info] : components) {
        starts.push_back(values.bytes().size());
        const auto it = record.fields.find(c);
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
    // Each sprite as the look-up found it, the picture lists it came from and
    // the digests of the folders its file was found in: while the lists are
    // the same files a reader takes the sprites as they are, and while the
    // folders hold the same pictures it need not look for each file.
    const std::string res = world.resources().root() + "/res/";
    const std::vector<std::string> lists = world.resources().listFiles();
    out.u32(std::uint32_t(lists.size()));
    for (const std::string& file : lists) {
        std::string content;
        if (!readFile(res + file, content)) return "cannot read " + res + file;
        out.text(file);
        out.u64(bakeHash(content));
    }
    const auto& folders = world.resources().pictureFolderDigests();
    out.u32(std::uint32_t(folders.size()));
    for (const auto& [name, digest] : folders) {
        out.text(name);
        out.u32(digest.pictures);
        out.u64(digest.digest);
    }
    out.u32(std::uint32_t(values.sprites().size()));
    for (const SpriteAsset* sprite : values.sprites()) {
        out.text(sprite->name);
        out.u8(sprite->listed ? 1 : 0);
        for (const int v : {sprite->width, sprite->height, sprite->partX, sprite->partY,
                            sprite->partWidth, sprite->partHeight})
            out.u32(std::uint32_t(v));
    }
    // What the first frame draws, of what a reader takes: a picture of a sprite
    // the scene's values name, at a size a picture can have.
    FirstFrame first = firstFrameOf(world);
    std::erase_if(first.pictures, [&](const FirstPicture& p) {
        return values.spriteNumber(p.sprite) == 0 || p.width > int(kMostPictureSide) ||
               p.height > int(kMostPictureSide);
    });
    std::erase_if(first.texts, [](const FirstText& t) {
        return t.size < 0 || t.size > kMostTextSize || t.width > int(kMostPictureSide);
    });
    out.u32(std::uint32_t(first.pictures.size()));
    for (const FirstPicture& p : first.pictures) {
        out.u32(values.spriteNumber(p.sprite));
        out.u32(std::uint32_t(p.width));
        out.u32(std::uint32_t(p.height));
    }
    out.u32(std::uint32_t(first.texts.size()));
    for (const FirstText& t : first.texts) {
        out.text(t.text);
        out.u32(std::uint32_t(t.size));
        out.u8(t.bold ? 1 : 0);
        for (const float v : {t.color.r, t.color.g, t.color.b, t.color.a})
            out.f32(v);
        out.text(t.align);
        out.u32(std::uint32_t(t.width));
    }
    // Parts of about the same size, each beginning with a component's values.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> parts; // component, offset
    for (std::size_t c = 1; c < starts.size() && parts.size() + 1 < kValueParts; ++c)
        if (starts[c] >= values.bytes().size() * (parts.size() + 1) / kValueParts &&
            starts[c] > (parts.empty() ? 0 : parts.back().second))
            parts.emplace_back(std::uint32_t(c), std::uint32_t(starts[c]));
    out.u32(std::uint32_t(components.size()));
    out.u32(std::uint32_t(parts.size() + 1));
    for (const auto& [component, offset] : parts) {
        out.u32(component);
        out.u32(offset);
    }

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
    out.u64(bakeHash(out.bytes()));

    // Written aside and moved into place, so a game never reads half a bake.
    const std::string part = path + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(out.bytes().data(), std::streamsize(out.bytes().size()));
        if (!file.flush()) return "cannot write " + part;
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) return "cannot move " + part + " to " + path;
    return "";
}

std::string readBakedScene(World& world, const std::string& scenesDir, const std::string& path,
                           SceneRecord* record, const std::function<void(FirstFrame)>& firstFrame) {
    const MappedFile file(path, true);
    const std::string_view bytes = file.bytes();
    if (file.empty()) return "cannot read " + path;
    if (bytes.size() < kMagic.size() + kChecksumBytes) return "too short to be a baked scene";
    const std::string error =
        Reader(world, bytes, scenesDir, record, firstFrame).read();
    if (!error.empty()) {
        world.clear();
        if (record) *record = SceneRecord{};
    }
    return error;
}

} // namespace dressup
