#pragma once
// The values of scene files as the loader reads them: JSON values kept in an
// arena that lives as long as one load.
//
// A value is a few bytes pointing into the arena, so a value is copied by
// copying those bytes, and a repeated object's copies share every part of the
// data they do not change. A map keeps its keys sorted (the last of a key
// written twice wins), so its members read in the same order however the file
// wrote them. Each value knows whether a text in it holds "{" and whether it
// holds a list rule, which the compact forms ask of every copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dressup {

struct SceneMember;

struct SceneValue {
    enum class Kind : std::uint8_t { Null, Bool, Int, Unsigned, Float, Text, List, Map };
    // What the compact forms look for, of the value and everything in it.
    enum Flag : std::uint8_t { kBrace = 1, kListRule = 2 };

    Kind kind = Kind::Null;
    std::uint8_t flags = 0;
    std::uint32_t count = 0; // of a text's bytes, a list's items, a map's members
    union {
        bool boolean;
        std::int64_t integer;    // Int: a whole number within the 64-bit signed range
        std::uint64_t unsigned_; // Unsigned: a whole number above it
        double real;
        const char* text;
        const SceneValue* items;
        const SceneMember* members;
    };

    SceneValue() : integer(0) {}

    bool isNull() const { return kind == Kind::Null; }
    bool isBool() const { return kind == Kind::Bool; }
    bool isInteger() const { return kind == Kind::Int || kind == Kind::Unsigned; }
    bool isNumber() const { return isInteger() || kind == Kind::Float; }
    bool isText() const { return kind == Kind::Text; }
    bool isList() const { return kind == Kind::List; }
    bool isMap() const { return kind == Kind::Map; }
    bool isStructured() const { return isList() || isMap(); }

    std::string_view str() const { return {text, count}; }
    std::string string() const { return std::string(str()); }
    float toFloat() const;
    // A whole number as a signed 64-bit one (above its range it wraps, as a cast does).
    std::int64_t toInt64() const { return kind == Kind::Int ? integer : std::int64_t(unsigned_); }

    std::size_t size() const { return isStructured() ? count : 0; }
    const SceneValue& operator[](std::size_t i) const { return items[i]; }
    const SceneValue* begin() const { return isList() ? items : nullptr; }
    const SceneValue* end() const { return isList() ? items + count : nullptr; }
    const SceneMember* memberBegin() const { return isMap() ? members : nullptr; }
    const SceneMember* memberEnd() const;
    // The member's value of a map, or nullptr.
    const SceneValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
};

struct SceneMember {
    std::string_view key;
    SceneValue value;
};

inline const SceneMember* SceneValue::memberEnd() const {
    return isMap() ? members + count : nullptr;
}

// Where one load's values live; everything goes at once with it.
class SceneArena {
  public:
    SceneArena() = default;
    SceneArena(const SceneArena&) = delete;
    SceneArena& operator=(const SceneArena&) = delete;

    SceneValue text(std::string_view s);
    SceneValue integer(long long v);
    // A list of items made with room(); its flags from theirs.
    SceneValue list(const SceneValue* items, std::size_t n);
    // A list of items held elsewhere, copied here.
    SceneValue listCopy(const SceneValue* items, std::size_t n);
    // A map of members made with room(), sorted by key; its flags from theirs.
    SceneValue map(const SceneMember* members, std::size_t n);
    std::string_view keep(std::string_view s);
    // Room for n values of T, uninitialised.
    template <class T> T* room(std::size_t n) {
        return static_cast<T*>(allocate(n * sizeof(T), alignof(T)));
    }

  private:
    void* allocate(std::size_t bytes, std::size_t align);
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};

// Whether a map is a list rule: it makes the values of a range or a category.
bool isListRule(const SceneValue& v);

// Parses JSON text into the arena. On failure returns false with error:
// "not valid JSON at byte N: ...", "not valid JSON: ..." (a number too large,
// say) or, for values nested deeper than maxDepth, tooDeep set.
bool parseSceneText(std::string_view text, SceneArena& arena, int maxDepth, SceneValue& out,
                    bool& tooDeep, std::string& error);

} // namespace dressup
