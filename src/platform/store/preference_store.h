#pragma once
// The preference store: the game's only persistent state.
//
// Rules:
// - Keys are strings (case matters); values are 32-bit integers or UTF-8 texts.
// - Every set is durable when it returns: a crash or SIGKILL right afterwards
//   loses nothing. Where the file needs a copy to last (a page), a set is
//   pending until the copy holds it, and the game goes on meanwhile.
// - Reading an integer under a key that holds text (or the reverse) gives the
//   default, as does an absent key. Reading never writes.
// - A file that is not a usable store is never deleted: it is moved aside with a
//   timestamped name and a fresh store is used. A store that cannot be written
//   keeps the game running; the failure is logged and told through status().
// - A value that could not be written is still read back for the rest of the
//   session, and status().writable stays false from the first failed write on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dressup {

using PrefValue = std::variant<std::int32_t, std::string>;

// A change of one row of another of the game's tables (store_schema.h): one
// statement, its ?1, ?2 ... bound to `values` in order.
struct RowChange {
    std::string sql;
    std::vector<std::variant<std::int64_t, std::string>> values;
    bool operator==(const RowChange&) const = default;
};

// What the player should be told about the store at start, if anything.
struct StoreStatus {
    bool readable = true;     // false: progress could not be read (a fresh store is used)
    bool writable = true;     // false: progress will not be saved
    std::string movedAsideTo; // where a damaged file was kept, if one was
    bool foreign = false;     // the file given is not the game's: left untouched, nothing saved
};

inline constexpr std::size_t kLongestValue = 64 * 1024;

// Where a progress file's path came from: a file at the game's own place is
// the game's even when damaged; one the player names must show it is.
enum class PrefsPath { gameFolder, given };

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteAll() = 0;

    // Every key present, for the state dump and tests.
    virtual std::map<std::string, PrefValue> snapshot() const = 0;
    virtual StoreStatus status() const = 0;

    // Whether the value last set under `key` is in the file on its own. A store
    // that keeps nothing on disk says so by its status: true when it is writable.
    virtual bool isSaved(std::string_view key) const = 0;
    // How many sets (and resets) of this session wait to be written again.
    virtual std::size_t pendingWrites() const = 0;
    // Tries to write what waits; every set does the same first.
    virtual void retryPendingWrites() = 0;

    // Writes a row of another of the game's tables with the preferences: in
    // their transaction, waiting and written again as a set is, lost only to
    // deleteAll (the reset erases what it would write). `key` names the row:
    // a later change under it replaces one that waits. A store that keeps no
    // file has no such tables and drops it.
    virtual void changeRow(std::string key, RowChange change) = 0;
    // Whether the last change under `key` waits to be written.
    virtual bool rowWaits(std::string_view key) const = 0;
};

// A store kept in memory only; for tests and as the fallback when no file can be opened.
std::unique_ptr<PreferenceStore> makeMemoryStore();

// Where the file itself does not outlive the game (a page keeps its files in
// memory), what copies it into storage that does: started after a write has
// landed in the file, it calls done(true) once the copy holds it, or
// done(false), now or later. The store starts one copy at a time.
using DurableCopy = std::function<void(std::function<void(bool landed)> done)>;

// The store on one SQLite file. Never fails: a damaged file is moved aside, a
// file that cannot be opened at all leaves an in-memory store whose status says so.
// The game gives this build's copy (Host::storageCopy: a page's storage) unless a test gives one.
std::unique_ptr<PreferenceStore> openPreferenceFile(const std::string& path,
                                                    PrefsPath origin = PrefsPath::gameFolder,
                                                    DurableCopy copy = {});

// $XDG_DATA_HOME/dressup/prefs.sqlite3, or ~/.local/share/dressup/prefs.sqlite3.
std::string defaultPreferencePath();

} // namespace dressup
