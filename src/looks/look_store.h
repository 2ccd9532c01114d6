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
// - A slot change is written by the preference store, with its values and as
//   they are (sqlite_store.h): one that could not be written waits and is
//   written again with every later write, every retry and at closing. Until
//   it lands the slots read as the file holds them, and slotWaits() tells it.
// - A file that can only be read (a read-only file system or folder) is read
//   all the same; every change is then kept for this session only, read back
//   until the game ends.
// - The kept look, when it cannot be written, is read back for the rest of
//   the session and written anew with the next change.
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

// Where a slot change went.
enum class SlotWrite {
    saved,       // in the file
    waiting,     // not yet: written again until it lands
    sessionOnly, // the file cannot be written: kept until the game ends
};

class LookStore {
  public:
    virtual ~LookStore() = default;

    virtual std::optional<std::string> kept() const = 0;
    virtual bool keep(const std::string& look) = 0;

    virtual std::map<int, SlotLook> slots() const = 0;
    virtual SlotWrite saveSlot(int slot, const SlotLook& look) = 0;
    virtual SlotWrite deleteSlot(int slot) = 0;
    // Whether the last change of `slot` waits to be written.
    virtual bool slotWaits(int slot) const = 0;
    // Whether every change is kept for this session only (no file takes it).
    virtual bool forSessionOnly() const = 0;

    // The kept look and every slot go (the game's reset, after the preference
    // store's deleteAll, which drops the slot changes that wait).
    virtual bool eraseAll() = 0;
};

// Looks kept for this session only.
std::unique_ptr<LookStore> makeMemoryLookStore();

// The looks' tables in the progress file at `path`, which `prefs` has opened
// (and checked) first and which writes the slot changes. When `prefs` cannot
// write the file, it is opened for reading only. A file that cannot be opened,
// and one `prefs` did not read (another program's, a damaged one left in
// place), leave a store in memory. Where the file lasts only through
// a copy (a page's, whose storage the game gives), each change of the kept look that
// landed in it starts one; a refused copy is logged, and the next change
// copies the looks again.
std::unique_ptr<LookStore> openLookFile(const std::string& path, PreferenceStore& prefs,
                                        DurableCopy copy = {});

} // namespace dressup
