#include "state/register.h"
#include "state/stores.h"

namespace dressup {

// The stores have no fields; a scene may carry one, which Instance() then finds.
void registerStateComponents(TypeRegistry& r) {
    r.add<DataController>("DataController");
    r.add<Datahead>("Datahead");
    r.add<Databody>("Databody");
    r.add<Databack>("Databack");
    r.add<Datasticker>("Datasticker");
    r.add<Dataflags>("Dataflags");
    r.add<Datacharacter>("Datacharacter");
}

} // namespace dressup
