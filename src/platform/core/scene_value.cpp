/*
 * Turns JSON text into SceneValue trees held in a SceneArena, and looks up members in those trees.
 * nlohmann's SAX parser calls Builder for each token; Builder gathers the contents of open lists
 * and maps on one shared stack. When a container closes, its contents move into the arena and the
 * finished value joins the container around it, so flags travel from texts up to the root. Values
 * hold bare pointers into the arena, which must outlive them.
 */
#include "platform/core/scene_value.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

namespace dressup {

// Whole numbers beyond 24 bits may round: 16777217 gives 16777216. A value that is no number gives
// 0.
float SceneValue::toFloat() const {
    switch (kind) {
    case Kind::Int:
        return float(integer);
    case Kind::Unsigned:
        return float(unsigned_);
    case Kind::Float:
        return float(real);
    default:
        return 0;
    }
}

// The binary search relies on members being in the same byte order that Builder::close sorts by;
// in an unsorted map, keys that are present could be missed.
const SceneValue* SceneValue::find(std::string_view key) const {
    if (!isMap()) return nullptr;
    const SceneMember* end = members + count;
    const SceneMember* at = std::lower_bound(
        members, end, key, [](const SceneMember& m, std::string_view k) { return m.key < k; });
    return at != end && at->key == key ? &at->value : nullptr;
}

void* SceneArena::allocate(std::size_t bytes, std::size_t align) {
    // Blocks of this size hold the values of one of the game's scene files several times over.
    constexpr std::size_t kBlock = 256 << 10;
    const auto padding = [this, align] {
        return (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    };
    // The tail of the old block is abandoned, but the block stays owned, so earlier pointers
    // remain valid. A request for 0 bytes before any block exists fits and returns null.
    if (padding() + bytes > left_) {
        // The extra align bytes cover the worst padding: 300000 bytes aligned to 8 get a block of
        // 300008.
        const std::size_t size = std::max(kBlock, bytes + align);
        blocks_.emplace_back(new std::byte[size]); // not zeroed: every value is written before use
        next_ = blocks_.back().get();
        left_ = size;
    }
    // Computed again because next_ may now point into a new block.
    const std::size_t skip = padding();
    std::byte* at = next_ + skip;
    next_ += skip + bytes;
    left_ -= skip + bytes;
    return at;
}

std::string_view SceneArena::keep(std::string_view s) {
    char* p = room<char>(s.size() + 1);
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = '\0';
    return {p, s.size()};
}

SceneValue SceneArena::text(std::string_view s) {
    SceneValue v;
    v.kind = SceneValue::Kind::Text;
    v.text = keep(s).data();
    v.count = std::uint32_t(s.size());
    // Map keys go through keep() directly, so a brace in a key sets no flag.
    if (s.find('{') != std::string_view::npos) v.flags = SceneValue::kBrace;
    return v;
}

SceneValue SceneArena::integer(long long n) {
    SceneValue v;
    v.kind = SceneValue::Kind::Int;
    v.integer = n;
    return v;
}

SceneValue SceneArena::list(const SceneValue* items, std::size_t n) {
    SceneValue v;
    v.kind = SceneValue::Kind::List;
    v.count = std::uint32_t(n);
    for (std::size_t i = 0; i < n; ++i)
        v.flags |= items[i].flags;
    v.items = items;
    return v;
}

// The copy is shallow: nested texts, lists and maps still point to their original storage.
SceneValue SceneArena::listCopy(const SceneValue* items, std::size_t n) {
    SceneValue* copy = room<SceneValue>(n);
    std::uninitialized_copy_n(items, n, copy);
    return list(copy, n);
}

SceneValue SceneArena::map(const SceneMember* members, std::size_t n) {
    SceneValue v;
    v.kind = SceneValue::Kind::Map;
    v.count = std::uint32_t(n);
    for (std::size_t i = 0; i < n; ++i)
        v.flags |= members[i].value.flags;
    v.members = members;
    // Tested last, since isListRule searches v and needs its kind, count and members in place.
    if (isListRule(v)) v.flags |= SceneValue::kListRule;
    return v;
}

bool isListRule(const SceneValue& v) {
    return v.isMap() && v.contains("item") &&
           (v.contains("range") || v.contains("category") || v.contains("categories") ||
            v.contains("pages") || v.contains("when"));
}

namespace {

using nlohmann::json;

// Builds values as nlohmann's parser reads them, with no document of its own in between.
class Builder {
  public:
    Builder(SceneArena& arena, int maxDepth) : arena_(arena), maxDepth_(maxDepth) {}

    bool null() { return add(SceneValue()); }
    bool boolean(bool b) {
        SceneValue v;
        v.kind = SceneValue::Kind::Bool;
        v.boolean = b;
        return add(v);
    }
    bool number_integer(json::number_integer_t n) { return add(arena_.integer(n)); }
    bool number_unsigned(json::number_unsigned_t n) {
        // The parser reports non-negative numbers as unsigned, so 5 becomes an Int here and only
        // 9223372036854775808 and above stay Unsigned.
        if (n <= json::number_unsigned_t(INT64_MAX)) return add(arena_.integer((long long)n));
        SceneValue v;
        v.kind = SceneValue::Kind::Unsigned;
        v.unsigned_ = n;
        return add(v);
    }
    bool number_float(json::number_float_t d, const json::string_t&) {
        SceneValue v;
        v.kind = SceneValue::Kind::Float;
        v.real = d;
        return add(v);
    }
    bool string(json::string_t& s) { return add(arena_.text(s)); }
    bool binary(json::binary_t&) { return false; } // JSON text holds none
    bool start_object(std::size_t) { return open(true); }
    // Copied because the parser's string does not outlast the call; key_ then waits for the value
    // that follows.
    bool key(json::string_t& k) {
        key_ = arena_.keep(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        if (dynamic_cast<const json::parse_error*>(&e))
            error = "not valid JSON at byte " + std::to_string(position) + ": " + e.what();
        else // a number too large for a double, for one
            error = std::string("not valid JSON: ") + e.what();
        return false;
    }

    SceneValue root;
    bool tooDeep = false;
    std::string error;

  private:
    struct Frame {
        bool map;
        std::size_t start;    // of its members in open_
        std::string_view key; // its own key in the map around it
    };
    bool open(bool map) {
        // With maxDepth 2, [[1]] passes and [[[1]]] stops the parse, leaving error empty.
        if (int(frames_.size()) >= maxDepth_) return tooDeep = true, false;
        // Saves key_, which keys inside the new container will overwrite.
        frames_.push_back({map, open_.size(), key_});
        return true;
    }
    bool add(const SceneValue& v) {
        if (frames_.empty())
            root = v;
        else
            open_.push_back({key_, v});
        return true;
    }
    bool close() {
        const Frame f = frames_.back();
        // Popped before the final add, so that the finished value lands in the outer container or
        // becomes the root.
        frames_.pop_back();
        SceneMember* first = open_.data() + f.start;
        std::size_t n = open_.size() - f.start;
        SceneValue v;
        if (f.map) {
            // Stable, so equal keys keep their written order: b:1, a:2, b:3 sorts to a:2, b:1,
            // b:3, and the loop below leaves a:2, b:3.
            std::stable_sort(first, first + n, [](const SceneMember& a, const SceneMember& b) {
                return a.key < b.key;
            });
            // A key written twice keeps its last value.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (kept > 0 && first[kept - 1].key == first[i].key)
                    first[kept - 1] = first[i];
                else
                    first[kept++] = first[i];
            }
            SceneMember* members = arena_.room<SceneMember>(kept);
            std::uninitialized_copy_n(first, kept, members);
            v = arena_.map(members, kept);
        } else {
            SceneValue* items = arena_.room<SceneValue>(n);
            for (std::size_t i = 0; i < n; ++i)
                new (items + i) SceneValue(first[i].value);
            v = arena_.list(items, n);
        }
        // Drops only this container's entries, which invalidates first; key_ then returns to the
        // container's own key for add.
        open_.resize(f.start);
        key_ = f.key;
        return add(v);
    }

    SceneArena& arena_;
    const int maxDepth_;
    std::vector<Frame> frames_;
    std::vector<SceneMember> open_; // the members (or items) of the open maps and lists
    std::string_view key_;
};

} // namespace

// Sets tooDeep and error either way, but out only on success; values built before a failure stay
// in the arena.
bool parseSceneText(std::string_view text, SceneArena& arena, int maxDepth, SceneValue& out,
                    bool& tooDeep, std::string& error) {
    Builder builder(arena, maxDepth);
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    tooDeep = builder.tooDeep;
    error = builder.error;
    if (ok) out = builder.root;
    return ok;
}

} // namespace dressup
