/*
 * Unlock flags are reached here at two levels. The functions ending in In work on a preference
 * store the caller hands over; readFlag and writeFlag pick the component for the flag's store,
 * which passes its own preferences back down to the first pair. Both paths thus share one range
 * check, one key format and one default.
 */
#include "state/flag_stores.h"

#include "platform/core/log.h"

namespace dressup {

namespace {
// With a range of 1-160, reading Head 161 logs "reading flag Head161: outside 1-160, ignored" and
// gives false.
bool checkRange(FlagStore store, int n, std::string_view action) {
    if (flagInRange(store, n)) return true;
    const FlagStoreInfo& info = flagStoreInfo(store);
    if (store == FlagStore::None)
        logLine("state",
                std::string(action) + " flag " + std::to_string(n) + " of no store: ignored");
    else
        logLine("state", std::string(action) + " flag " + std::string(info.stem) +
                             std::to_string(n) + ": outside " + std::to_string(info.first) + "-" +
                             std::to_string(info.size) + ", ignored");
    return false;
}
} // namespace

std::string flagKey(FlagStore store, int n) {
    return std::string(flagStoreInfo(store).stem) + std::to_string(n);
}

std::int32_t readFlagIn(const PreferenceStore& prefs, FlagStore store, int n) {
    if (!checkRange(store, n, "reading")) return 0;
    return prefs.getInt(flagKey(store, n), flagDefault(store, n));
}

void writeFlagIn(PreferenceStore& prefs, FlagStore store, int n, std::int32_t value) {
    if (!checkRange(store, n, "writing")) return;
    prefs.setInt(flagKey(store, n), value);
}

// Instance() may make an object in the current world; readFlagIn reads without one.
std::int32_t readFlag(FlagStore store, int n) {
    switch (store) {
    case FlagStore::Head:
        return Datahead::Instance().flag(n);
    case FlagStore::Body:
        return Databody::Instance().flag(n);
    case FlagStore::Back:
        return Databack::Instance().flag(n);
    case FlagStore::Sticker:
        return Datasticker::Instance().flag(n);
    case FlagStore::None:
        // Called for its log line alone: the result is dropped and no component is looked up.
        checkRange(store, n, "reading");
        return 0;
    // Dataflags serves many stores, so unlike the four above it must be told which.
    default:
        return Dataflags::Instance().flag(store, n);
    }
}

void writeFlag(FlagStore store, int n, std::int32_t value) {
    switch (store) {
    case FlagStore::Head:
        return Datahead::Instance().setFlag(n, value);
    case FlagStore::Body:
        return Databody::Instance().setFlag(n, value);
    case FlagStore::Back:
        return Databack::Instance().setFlag(n, value);
    case FlagStore::Sticker:
        return Datasticker::Instance().setFlag(n, value);
    case FlagStore::None:
        checkRange(store, n, "writing");
        return;
    default:
        return Dataflags::Instance().setFlag(store, n, value);
    }
}

} // namespace dressup
