#pragma once
// The unlock flag stores: Datahead, Databody, Databack and Datasticker, and
// Dataflags for any other store of the catalogue.
//
// Rules:
// - Flag n of a store lives under the key stem + n ("Head7", "Body161",
//   "Back40", "Sticker90"); n runs over the store's range from the catalogue
//   (1-160, 1-800, 1-160, 1-160). A number outside it reads 0 and writes
//   nothing, with one log line.
// - Reading gives the stored integer or the catalogue's default for n and never
//   writes; writing stores the value unchanged.
// - Exactly 1 means unlocked; every reader compares with 1.
// - "Head1", "Body1", "Back1" and "Sticker1" are also keys of the saved outfit
//   (Datacharacter), which reads them with the default 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "state/catalogue.h"
#include "state/store.h"

namespace dressup {

// The preference key of flag n of a store; n must be in its range.
std::string flagKey(FlagStore store, int n);

// Flag n of a store read from, or written to, one preference store.
std::int32_t readFlagIn(const PreferenceStore& prefs, FlagStore store, int n);
void writeFlagIn(PreferenceStore& prefs, FlagStore store, int n, std::int32_t value);

template <class T, FlagStore S> class FlagStoreOf : public Store<T> {
  public:
    static constexpr FlagStore kStore = S;
    std::int32_t flag(int n) const { return readFlagIn(this->prefs(), S, n); }
    void setFlag(int n, std::int32_t value) { writeFlagIn(this->prefs(), S, n, value); }
};

class Datahead : public FlagStoreOf<Datahead, FlagStore::Head> {
  public:
    static constexpr std::string_view kObjectName = "Datahead";
};

class Databody : public FlagStoreOf<Databody, FlagStore::Body> {
  public:
    static constexpr std::string_view kObjectName = "Databody";
};

class Databack : public FlagStoreOf<Databack, FlagStore::Back> {
  public:
    static constexpr std::string_view kObjectName = "Databack";
};

class Datasticker : public FlagStoreOf<Datasticker, FlagStore::Sticker> {
  public:
    static constexpr std::string_view kObjectName = "Datasticker";
};

// The flags of every store beyond those four that the catalogue may add.
class Dataflags : public Store<Dataflags> {
  public:
    static constexpr std::string_view kObjectName = "Dataflags";
    std::int32_t flag(FlagStore store, int n) const { return readFlagIn(prefs(), store, n); }
    void setFlag(FlagStore store, int n, std::int32_t value) {
        writeFlagIn(prefs(), store, n, value);
    }
};

// Flag n of the given store through that store's Instance().
std::int32_t readFlag(FlagStore store, int n);
void writeFlag(FlagStore store, int n, std::int32_t value);

} // namespace dressup
