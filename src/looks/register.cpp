/*
 * Registers the history and looks panel components in one call.
 */
#include "looks/register.h"
#include "looks/history.h"
#include "looks/looks_panel.h"

namespace dressup {

void registerLookComponents(TypeRegistry& r) {
    registerHistory(r);
    registerLooks(r);
}

} // namespace dressup
