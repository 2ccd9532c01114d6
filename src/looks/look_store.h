#pragma once
// Where looks are kept: the current look and the player's slots.
//
// Rules:
// - Looks are kept as their text (look.h); the store does not read them.
// - keep() and every slot change are one transaction each, written when they
//   return (in the progress file's own tables, beside the preferences): a
//   kill undoes none. A slot change is also synced to the disk; the kept look
//   is synced with the next slot change or preference write, so a power cut
//   may take back the last taps' look.
// - Slots are numbered from 1; a slot holds a look and the time it was saved
//   (seconds since 1970).
// - A store that cannot write keeps the game going: the failure is logged, the
//   call returns false and what it was asked to keep is still read back for
//   the rest of the session.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/preference_store.h"

namespace dressup {

struct SlotLook {
    std::string look;
    std::int64_t savedAt = 0;
};

class LookStore {
  public:
    virtual ~LookStore() = default;

    virtual std::optional<std::string> kept() const = 0;
    virtual bool keep(const std::string& look) = 0;

    virtual std::map<int, SlotLook> slots() const = 0;
    virtual bool saveSlot(int slot, const SlotLook& look) = 0;
    virtual bool deleteSlot(int slot) = 0;

    // The kept look and every slot go (the game's reset).
    virtual bool eraseAll() = 0;
};

std::unique_ptr<LookStore> makeMemoryLookStore();

// The looks' tables in the progress file at `path`, which the preference store
// has opened (and checked) first. A file that cannot be opened leaves a store
// in memory, with a log line. Where the file lasts only through a copy (a
// page's, unless one is given), each change that landed in it starts one; a
// refused copy is logged, and the next change copies the looks again.
std::unique_ptr<LookStore> openLookFile(const std::string& path, DurableCopy copy = {});

} // namespace dressup
