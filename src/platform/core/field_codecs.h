/*
 * Gives each field type a pair of functions: load() checks a scene value's kind and converts it,
 * and remap() fixes handles after a copy. Plain values convert on their own, while sprites,
 * sounds, objects and components are looked up by name through the LoadContext. A failed load
 * returns false with the reason in err, and the list codec puts the element's index before it.
 * Lists call the codec of their element type, so a new element type needs only its own codec to
 * work in a list.
 */
#pragma once
// How each field type is read from scene data and fixed up in a copy.
//
// Scene values: numbers, texts and booleans as JSON scalars; sprites and sounds
// by resource name; objects by name (or "a/b" path); components by the name of
// the object carrying them; colours and vectors as arrays; lists as arrays. A
// reference must name exactly one object and, for a component, one that carries
// that type: anything else is a load error.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/scene_value.h"
#include "platform/core/text_bound.h"

namespace dressup {

template <> struct FieldCodec<std::int32_t> {
    static bool load(std::int32_t& v, const SceneValue& j, LoadContext&, std::string& err) {
        if (!j.isInteger()) return err = "expected an integer", false;
        // Above INT64_MAX a number is out of range as much as any other.
        if (j.kind == SceneValue::Kind::Unsigned || j.integer < INT32_MIN || j.integer > INT32_MAX)
            return err = "integer out of range", false;
        // The cast loses nothing, because the range was checked above: 2147483647 passes and
        // 2147483648 is refused.
        v = std::int32_t(j.integer);
        return true;
    }
    // Does nothing because a number holds no handle, so the copied value is already right. The
    // other plain types do the same.
    static void remap(std::int32_t&, const Remap&) {}
};

template <> struct FieldCodec<float> {
    static bool load(float& v, const SceneValue& j, LoadContext&, std::string& err) {
        if (!j.isNumber()) return err = "expected a number", false;
        v = j.toFloat();
        return true;
    }
    static void remap(float&, const Remap&) {}
};

template <> struct FieldCodec<bool> {
    static bool load(bool& v, const SceneValue& j, LoadContext&, std::string& err) {
        if (!j.isBool()) return err = "expected true or false", false;
        v = j.boolean;
        return true;
    }
    static void remap(bool&, const Remap&) {}
};

template <> struct FieldCodec<std::string> {
    static bool load(std::string& v, const SceneValue& j, LoadContext&, std::string& err) {
        if (!j.isText()) return err = "expected a text", false;
        v = j.str();
        return true;
    }
    static void remap(std::string&, const Remap&) {}
};

template <> struct FieldCodec<BoundedText> {
    static bool load(BoundedText& v, const SceneValue& j, LoadContext&, std::string& err) {
        if (!j.isText()) return err = "expected a text", false;
        v = j.str();
        return true;
    }
    static void remap(BoundedText&, const Remap&) {}
};

template <> struct FieldCodec<Sprite> {
    static bool load(Sprite& v, const SceneValue& j, LoadContext& ctx, std::string& err) {
        // Null is a valid value here and clears the sprite. A sound has no such form: its codec
        // takes a text only.
        if (j.isNull()) return v = Sprite(), true;
        if (!j.isText()) return err = "expected a sprite name", false;
        v = ctx.sprite(j.str(), err);
        // Success is judged by err alone, so it must be empty when load() is called; a message
        // left from an earlier field would make a good sprite fail. Sounds follow the same rule.
        return err.empty();
    }
    static void remap(Sprite&, const Remap&) {}
};

template <> struct FieldCodec<AudioClip> {
    static bool load(AudioClip& v, const SceneValue& j, LoadContext& ctx, std::string& err) {
        if (!j.isText()) return err = "expected a sound name", false;
        v = ctx.audio(j.str(), err);
        return err.empty();
    }
    static void remap(AudioClip&, const Remap&) {}
};

template <> struct FieldCodec<ObjectRef> {
    static bool load(ObjectRef& v, const SceneValue& j, LoadContext& ctx, std::string& err) {
        if (!j.isText()) return err = "expected an object name", false;
        return ctx.object(j.str(), v, err);
    }
    // The handle is replaced by what the Remap gives for it, so that a copy can point at its own
    // objects.
    static void remap(ObjectRef& v, const Remap& r) { v = r.object(v); }
};

template <class T> struct FieldCodec<Ref<T>> {
    static bool load(Ref<T>& v, const SceneValue& j, LoadContext& ctx, std::string& err) {
        if (!j.isText()) return err = "expected the name of an object", false;
        // T is known only at compile time, so its typeid goes along to let the context check the
        // component's type. The index and generation are filled in place and together make up the
        // handle.
        return ctx.component(j.str(), typeid(T), v.index, v.generation, err);
    }
    static void remap(Ref<T>& v, const Remap& r) { r.component(v.index, v.generation); }
};

template <> struct FieldCodec<Vec2> {
    static bool load(Vec2& v, const SceneValue& j, LoadContext&, std::string& err) {
        if (!j.isList() || j.size() != 2 || !j[0].isNumber() || !j[1].isNumber())
            return err = "expected [x, y]", false;
        v = {j[0].toFloat(), j[1].toFloat()};
        return true;
    }
    static void remap(Vec2&, const Remap&) {}
};

template <> struct FieldCodec<Color> {
    static bool load(Color& v, const SceneValue& j, LoadContext&, std::string& err) {
        if (!j.isList() || (j.size() != 3 && j.size() != 4))
            return err = "expected [r, g, b] or [r, g, b, a] from 0 to 1", false;
        // Alpha starts at 1, so a list of three gives an opaque colour: [1, 0.5, 0] becomes (1,
        // 0.5, 0, 1).
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].isNumber()) return err = "expected [r, g, b, a] numbers", false;
            c[i] = j[i].toFloat();
        }
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    static void remap(Color&, const Remap&) {}
};

template <class T> struct FieldCodec<std::vector<T>> {
    static bool load(std::vector<T>& v, const SceneValue& j, LoadContext& ctx, std::string& err) {
        if (!j.isList()) return err = "expected a list", false;
        // The scene's list replaces what the field held before, such as defaults, instead of
        // adding to it.
        v.clear();
        v.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            T item{};
            if (!FieldCodec<T>::load(item, j[i], ctx, err)) {
                // Nested lists stack these prefixes from the outside in, as in "element 2: element
                // 0: expected a number". After a failure the vector keeps the elements read before
                // the bad one.
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
            v.push_back(std::move(item));
        }
        return true;
    }
    static void remap(std::vector<T>& v, const Remap& r) {
        // Every element must be visited, since a list of references, or of structs that hold them,
        // carries handles the copy has to exchange.
        for (auto& item : v)
            FieldCodec<T>::remap(item, r);
    }
};

} // namespace dressup
