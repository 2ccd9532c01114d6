#pragma once
// The component type registry: how scene data binds to code by name.
//
// Each component type registers once: its name, a factory, its assigned fields
// (loaded from scene data and copied with instantiate) and its public
// operations (called by buttons, scheduled calls and scripts). Field values are
// decoded by FieldCodec<T>; an unknown field, a value of the wrong shape or a reference that names
// nothing is a load error, never a silent default.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/video/resources.h"

namespace dressup {

class World;
struct SceneValue;

// Resolves names while a scene or template is loaded.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // Returns false and sets error when the name names no object or several.
    virtual bool object(std::string_view name, ObjectRef& out, std::string& error) = 0;
    virtual bool component(std::string_view name, std::type_index type, std::uint32_t& index,
                           std::uint32_t& generation, std::string& error) = 0;
    virtual Sprite sprite(std::string_view name, std::string& error) = 0;
    virtual AudioClip audio(std::string_view name, std::string& error) = 0;
    virtual const class TypeRegistry& registry() const = 0;
};

// Maps references inside a copied template to the copy.
class Remap {
  public:
    virtual ~Remap() = default;
    virtual ObjectRef object(ObjectRef original) const = 0;
    virtual void component(std::uint32_t& index, std::uint32_t& generation) const = 0;
};

template <class T> struct FieldCodec; // specialised in field_codecs.h

using OperationArg = std::variant<std::monostate, std::int32_t, std::string>;
enum class ArgKind { None, Int, Text };

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const SceneValue&, LoadContext&, std::string& error)> load;
    std::function<void(Component& copy, const Component& original, const Remap&)> copy;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OperationArg&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
};

template <class T> class TypeBuilder;

class TypeRegistry {
  public:
    template <class T> TypeBuilder<T> add(std::string name);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

  private:
    TypeInfo& insert(std::string name, std::type_index type,
                     std::function<std::unique_ptr<Component>()> make);
    template <class T> friend class TypeBuilder;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // Looked up by the scene's texts as they are, with no string made for each.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F> TypeBuilder& field(std::string name, F T::*member) {
        return field(std::move(name), [member](T& c) -> F& { return c.*member; });
    }
    // A field that is no member of its own (one element of a per-category
    // list, say): get(component) returns it.
    // Laid out by hand: clang-format 14 runs a requires clause into the declaration.
    // clang-format off
    template <class Get>
        requires std::is_lvalue_reference_v<std::invoke_result_t<Get, T&>>
    TypeBuilder& field(std::string name, Get get) {
        // clang-format on
        using F = std::remove_reference_t<std::invoke_result_t<Get, T&>>;
        const auto of = [get](const Component& c) -> F& {
            return get(const_cast<T&>(static_cast<const T&>(c)));
        };
        info_.fields.push_back(
            FieldInfo{std::move(name),
                      [of](Component& c, const SceneValue& j, LoadContext& ctx, std::string& err) {
                          return FieldCodec<F>::load(of(c), j, ctx, err);
                      },
                      [of](Component& copy, const Component& original, const Remap& remap) {
                          F& dst = of(copy);
                          dst = of(original);
                          FieldCodec<F>::remap(dst, remap);
                      }});
        return *this;
    }
    TypeBuilder& op(std::string name, void (T::*fn)()) {
        info_.operations.push_back(
            {std::move(name), ArgKind::None,
             [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    TypeBuilder& op(std::string name, void (T::*fn)(std::int32_t)) {
        info_.operations.push_back(
            {std::move(name), ArgKind::Int, [fn](Component& c, const OperationArg& a) {
                 (static_cast<T&>(c).*fn)(std::get<std::int32_t>(a));
             }});
        return *this;
    }
    TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
        info_.operations.push_back(
            {std::move(name), ArgKind::Text, [fn](Component& c, const OperationArg& a) {
                 (static_cast<T&>(c).*fn)(std::get<std::string>(a));
             }});
        return *this;
    }

    // Operations that share one body (one per category): fn(component) or
    // fn(component, count).
    // clang-format off
    template <class Fn>
        requires std::is_invocable_v<Fn, T&>
    TypeBuilder& op(std::string name, Fn fn) {
        // clang-format on
        info_.operations.push_back(
            {std::move(name), ArgKind::None,
             [fn](Component& c, const OperationArg&) { fn(static_cast<T&>(c)); }});
        return *this;
    }
    // clang-format off
    template <class Fn>
        requires std::is_invocable_v<Fn, T&, std::int32_t>
    TypeBuilder& op(std::string name, Fn fn) {
        // clang-format on
        info_.operations.push_back(
            {std::move(name), ArgKind::Int, [fn](Component& c, const OperationArg& a) {
                 fn(static_cast<T&>(c), std::get<std::int32_t>(a));
             }});
        return *this;
    }

  private:
    TypeInfo& info_;
};

template <class T> TypeBuilder<T> TypeRegistry::add(std::string name) {
    return TypeBuilder<T>(
        insert(std::move(name), typeid(T), [] { return std::unique_ptr<Component>(new T()); }));
}

} // namespace dressup
