#include "state/store.h"

#include <memory>

#include "platform/core/log.h"

namespace dressup {

PreferenceStore& storePrefs(const Component& store) {
    // A store made outside every world has no object; it keeps its values in
    // memory for the rest of the run rather than failing.
    if (store.objectRef().empty()) {
        static const std::unique_ptr<PreferenceStore> fallback = makeMemoryStore();
        return *fallback;
    }
    return store.world().prefs();
}

void logDetachedStore(std::string_view storeName) {
    logLine("state", std::string(storeName) + ": no current world; values are kept in memory only");
}

} // namespace dressup
