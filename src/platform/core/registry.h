#pragma once
// The component type registry: how scene data binds to code by name.
//
// Each component type registers once: its name, a factory, its assigned fields
// (loaded from scene data and copied with instantiate) and its public
// operations (called by buttons, scheduled calls and scripts). Field values are
// decoded by FieldCodec<T> (which also writes and reads them in a baked scene);
// an unknown field, a value of the wrong shape or a reference that names
// nothing is a load error, never a silent default.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/video/resources.h"

namespace dressup {

class World;

// Resolves names while a scene or template is loaded.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Returns false and sets error when the name names no object or several.
    virtual bool object(const std::string& name, ObjectRef& out, std::string& error) = 0;
    virtual bool component(const std::string& name, std::type_index type, std::uint32_t& index,
                           std::uint32_t& generation, std::string& error) = 0;
    virtual Sprite sprite(const std::string& name, std::string& error) = 0;
    virtual AudioClip audio(const std::string& name, std::string& error) = 0;
    virtual const class TypeRegistry& registry() const = 0;
};

// Maps references inside a copied template to the copy.
class Remap {
public:
    virtual ~Remap() = default;
    virtual ObjectRef object(ObjectRef original) const = 0;
    virtual void component(std::uint32_t& index, std::uint32_t& generation) const = 0;
};

class BakedOut; // baked_values.h
class BakedIn;

template <class T> struct FieldCodec; // specialised in field_codecs.h

using OperationArg = std::variant<std::monostate, std::int32_t, std::string>;
enum class ArgKind { None, Int, Text };

struct FieldInfo {
    std::string name;
    std::string kind; // the value's type, as the compiler names it (baked scenes)
    std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)> load;
    std::function<void(Component& copy, const Component& original, const Remap&)> copy;
    std::function<void(const Component&, BakedOut&)> write;
    std::function<bool(Component&, BakedIn&)> read;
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
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F> TypeBuilder& field(std::string name, F T::*member) {
        info_.fields.push_back(FieldInfo{
            std::move(name), typeid(F).name(),
            [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
                return FieldCodec<F>::load(static_cast<T&>(c).*member, j, ctx, err);
            },
            [member](Component& copy, const Component& original, const Remap& remap) {
                auto& dst = static_cast<T&>(copy).*member;
                dst = static_cast<const T&>(original).*member;
                FieldCodec<F>::remap(dst, remap);
            },
            [member](const Component& c, BakedOut& out) {
                FieldCodec<F>::write(static_cast<const T&>(c).*member, out);
            },
            [member](Component& c, BakedIn& in) {
                return FieldCodec<F>::read(static_cast<T&>(c).*member, in);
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
        info_.operations.push_back({std::move(name), ArgKind::Int,
                                    [fn](Component& c, const OperationArg& a) {
                                        (static_cast<T&>(c).*fn)(std::get<std::int32_t>(a));
                                    }});
        return *this;
    }
    TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
        info_.operations.push_back({std::move(name), ArgKind::Text,
                                    [fn](Component& c, const OperationArg& a) {
                                        (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                                    }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T> TypeBuilder<T> TypeRegistry::add(std::string name) {
    return TypeBuilder<T>(insert(std::move(name), typeid(T),
                                 [] { return std::unique_ptr<Component>(new T()); }));
}

} // namespace dressup
