/*
 * Stores one TypeInfo per registered component type and finds it by name or by C++ type. insert()
 * creates an entry, and the TypeBuilder that add() returns then fills in its fields and
 * operations; lookups return nullptr for what is not registered.
 */
#include "platform/core/registry.h"

namespace dressup {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const OperationInfo& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type,
                               std::function<std::unique_ptr<Component>()> make) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->make = std::move(make);
    // The entry lives on the heap, so this reference and the pointers in both maps stay valid
    // while types_ grows.
    TypeInfo& ref = *info;
    types_.push_back(std::move(info));
    byName_[name] = &ref;
    byType_[type] = &ref;
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

} // namespace dressup
