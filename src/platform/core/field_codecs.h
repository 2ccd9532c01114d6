#pragma once
// How each field type is read from scene data and fixed up in a copy.
//
// Scene values: numbers, texts and booleans as JSON scalars; sprites and sounds
// by resource name; objects by name (or "a/b" path); components by the name of
// the object carrying them; colours and vectors as arrays; lists as arrays. A
// reference must name exactly one object and, for a component, one that carries
// that type: anything else is a load error. In a baked scene each value is
// written and read back as baked_values.h tells.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/baked_values.h"
#include "platform/core/registry.h"

namespace dressup {

template <> struct FieldCodec<std::int32_t> {
    static bool load(std::int32_t& v, const nlohmann::json& j, LoadContext&, std::string& err) {
        if (!j.is_number_integer()) return err = "expected an integer", false;
        // Above INT64_MAX an unsigned number would come back negative as int64.
        const auto n = j.is_number_unsigned() ? std::int64_t(std::min<std::uint64_t>(
                                                    j.get<std::uint64_t>(), INT64_MAX))
                                              : j.get<std::int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return err = "integer out of range", false;
        v = std::int32_t(n);
        return true;
    }
    static void remap(std::int32_t&, const Remap&) {}
    static void write(std::int32_t v, BakedOut& out) { out.u32(std::uint32_t(v)); }
    static bool read(std::int32_t& v, BakedIn& in) {
        std::uint32_t u;
        if (!in.u32(u)) return false;
        v = std::int32_t(u);
        return true;
    }
};

template <> struct FieldCodec<float> {
    static bool load(float& v, const nlohmann::json& j, LoadContext&, std::string& err) {
        if (!j.is_number()) return err = "expected a number", false;
        v = j.get<float>();
        return true;
    }
    static void remap(float&, const Remap&) {}
    static void write(float v, BakedOut& out) { out.f32(v); }
    static bool read(float& v, BakedIn& in) { return in.f32(v); }
};

template <> struct FieldCodec<bool> {
    static bool load(bool& v, const nlohmann::json& j, LoadContext&, std::string& err) {
        if (!j.is_boolean()) return err = "expected true or false", false;
        v = j.get<bool>();
        return true;
    }
    static void remap(bool&, const Remap&) {}
    static void write(bool v, BakedOut& out) { out.u8(v ? 1 : 0); }
    static bool read(bool& v, BakedIn& in) {
        std::uint8_t b;
        if (!in.u8(b)) return false;
        if (b > 1) return in.fail("a true or false that is neither");
        v = b == 1;
        return true;
    }
};

template <> struct FieldCodec<std::string> {
    static bool load(std::string& v, const nlohmann::json& j, LoadContext&, std::string& err) {
        if (!j.is_string()) return err = "expected a text", false;
        v = j.get<std::string>();
        return true;
    }
    static void remap(std::string&, const Remap&) {}
    static void write(const std::string& v, BakedOut& out) { out.text(v); }
    static bool read(std::string& v, BakedIn& in) { return in.text(v); }
};

template <> struct FieldCodec<Sprite> {
    static bool load(Sprite& v, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
        if (j.is_null()) return v = Sprite(), true;
        if (!j.is_string()) return err = "expected a sprite name", false;
        v = ctx.sprite(j.get<std::string>(), err);
        return err.empty();
    }
    static void remap(Sprite&, const Remap&) {}
    static void write(const Sprite& v, BakedOut& out) { out.sprite(v); }
    static bool read(Sprite& v, BakedIn& in) { return in.sprite(v); }
};

template <> struct FieldCodec<AudioClip> {
    static bool load(AudioClip& v, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
        if (!j.is_string()) return err = "expected a sound name", false;
        v = ctx.audio(j.get<std::string>(), err);
        return err.empty();
    }
    static void remap(AudioClip&, const Remap&) {}
    static void write(const AudioClip& v, BakedOut& out) { out.text(v.name); }
    static bool read(AudioClip& v, BakedIn& in) { return in.audio(v); }
};

template <> struct FieldCodec<ObjectRef> {
    static bool load(ObjectRef& v, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
        if (!j.is_string()) return err = "expected an object name", false;
        return ctx.object(j.get<std::string>(), v, err);
    }
    static void remap(ObjectRef& v, const Remap& r) { v = r.object(v); }
    static void write(ObjectRef v, BakedOut& out) { out.object(v); }
    static bool read(ObjectRef& v, BakedIn& in) { return in.object(v); }
};

template <class T> struct FieldCodec<Ref<T>> {
    static bool load(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
        if (!j.is_string()) return err = "expected the name of an object", false;
        return ctx.component(j.get<std::string>(), typeid(T), v.index, v.generation, err);
    }
    static void remap(Ref<T>& v, const Remap& r) { r.component(v.index, v.generation); }
    static void write(Ref<T> v, BakedOut& out) { out.component(v.index, v.generation); }
    static bool read(Ref<T>& v, BakedIn& in) {
        return in.component(typeid(T), v.index, v.generation);
    }
};

template <> struct FieldCodec<Vec2> {
    static bool load(Vec2& v, const nlohmann::json& j, LoadContext&, std::string& err) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return err = "expected [x, y]", false;
        v = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    static void remap(Vec2&, const Remap&) {}
    static void write(Vec2 v, BakedOut& out) {
        out.f32(v.x);
        out.f32(v.y);
    }
    static bool read(Vec2& v, BakedIn& in) { return in.f32(v.x) && in.f32(v.y); }
};

template <> struct FieldCodec<Color> {
    static bool load(Color& v, const nlohmann::json& j, LoadContext&, std::string& err) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            return err = "expected [r, g, b] or [r, g, b, a] from 0 to 1", false;
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return err = "expected [r, g, b, a] numbers", false;
            c[i] = j[i].get<float>();
        }
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    static void remap(Color&, const Remap&) {}
    static void write(Color v, BakedOut& out) {
        for (float c : {v.r, v.g, v.b, v.a}) out.f32(c);
    }
    static bool read(Color& v, BakedIn& in) {
        return in.f32(v.r) && in.f32(v.g) && in.f32(v.b) && in.f32(v.a);
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static bool load(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx,
                     std::string& err) {
        if (!j.is_array()) return err = "expected a list", false;
        v.clear();
        v.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            T item{};
            if (!FieldCodec<T>::load(item, j[i], ctx, err)) {
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
            v.push_back(std::move(item));
        }
        return true;
    }
    static void remap(std::vector<T>& v, const Remap& r) {
        for (auto& item : v) FieldCodec<T>::remap(item, r);
    }
    static void write(const std::vector<T>& v, BakedOut& out) {
        out.u32(std::uint32_t(v.size()));
        for (const auto& item : v) FieldCodec<T>::write(item, out);
    }
    static bool read(std::vector<T>& v, BakedIn& in) {
        std::uint32_t n;
        if (!in.count(n)) return false;
        v.clear();
        v.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            T item{};
            if (!FieldCodec<T>::read(item, in)) return false;
            v.push_back(std::move(item));
        }
        return true;
    }
};

} // namespace dressup
