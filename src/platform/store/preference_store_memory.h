#pragma once
// The in-memory store with a chosen status, for the file store to fall back on.
//
// Rules:
// - Values live as long as the store; the status is what the player is told
//   about why nothing is saved.
#include "platform/store/preference_store.h"

namespace dressup {

std::unique_ptr<PreferenceStore> makeMemoryStore(StoreStatus status);

} // namespace dressup
