// The looks in the progress file: two tables of their own beside the
// preferences (kept_look and look_slots, made with the game's other tables by
// the preference store; store_schema.h), so no look can collide with a
// preference key.
//
// The file is the preference store's, already checked and in WAL mode. A
// slot change, which the player asked for, is the preference store's to
// write (its connection is synced and copies each write into the file
// itself), so a change that could not be written waits and is tried again as
// its values are, and a kill or a power cut undoes none that landed. The kept
// look changes with every tap and is written here, one transaction in the
// log each, not synced by itself (synchronous=NORMAL): it reaches the disk
// with the next slot change or preference write, or when the game closes the
// file, so a power cut may take back the last taps' look, never a slot.
// Syncing each tap put one fdatasync on the frame of every item chosen, which
// was what held the session's slowest frames to the disk's other work. A kept
// look that could not be written stays in memory and wins over the file for
// the rest of the session (it is written anew with the next change). A file
// that can only be read is read as it is, and every change kept in memory. In
// a page every change of the kept look also starts a copy into the browser's
// storage, which holds the log as well; the preference store copies its own.
#include "looks/look_store.h"

#include <sqlite3.h>

#include <utility>

#include "platform/core/log.h"
#include "platform/store/sqlite_handles.h"
#include "platform/store/sqlite_store.h"
namespace dressup {

namespace {
constexpr std::string_view kTag = "looks";

std::string slotKey(int slot) {
    return "look slot " + std::to_string(slot);
}

class SqliteLookStore final : public LookStore {
  public:
    SqliteLookStore(sqlite3* db, PreferenceStore& prefs, bool readOnly, DurableCopy copy)
        : db_(db), prefs_(prefs), readOnly_(readOnly), copy_(std::move(copy)) {
        const auto one = [db](const char* sql) {
            sqlite3_stmt* raw = nullptr;
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            return Statement(raw);
        };
        getKept_ = one("SELECT look FROM kept_look WHERE id = 1");
        setKept_ = one("INSERT INTO kept_look(id, look) VALUES(1, ?1) ON CONFLICT(id) DO UPDATE "
                       "SET look = excluded.look WHERE look IS NOT excluded.look");
        allSlots_ = one("SELECT slot, look, saved_at FROM look_slots ORDER BY slot");
    }
    ~SqliteLookStore() override {
        getKept_.reset();
        setKept_.reset();
        allSlots_.reset();
        sqlite3_close_v2(db_);
    }
    // Whether the file's looks can be read: the statements are there and the
    // file answers them.
    bool ready() const {
        if (!getKept_ || !setKept_ || !allSlots_) return false;
        const InUse use(allSlots_);
        const int rc = use.step();
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    std::optional<std::string> kept() const override {
        if (session_.keptDecided) return session_.kept;
        const InUse use(getKept_);
        const int rc = use.step();
        if (rc == SQLITE_ROW) return use.text(0);
        if (rc != SQLITE_DONE) failed("read the kept look");
        return std::nullopt;
    }

    bool keep(const std::string& look) override {
        if (!readOnly_) {
            const InUse use(setKept_);
            use.bind(1, look);
            if (use.step() == SQLITE_DONE) {
                session_.keptDecided = false;
                copy();
                // The file takes writes again: what waited goes with this one.
                if (!prefs_.status().writable && prefs_.pendingWrites() > 0)
                    prefs_.retryPendingWrites();
                return true;
            }
            failed("keep the look");
        }
        session_.keptDecided = true;
        session_.kept = look;
        return false;
    }

    std::map<int, SlotLook> slots() const override {
        std::map<int, SlotLook> all;
        if (!session_.slotsHidden) {
            const InUse use(allSlots_);
            int rc;
            while ((rc = use.step()) == SQLITE_ROW) {
                const std::int64_t slot = use.integer(0);
                if (slot >= 1 && slot <= 1000) all[int(slot)] = {use.text(1), use.integer(2)};
            }
            if (rc != SQLITE_DONE) failed("read the slots");
        }
        for (const auto& [slot, look] : session_.slots) {
            if (look)
                all[slot] = *look;
            else
                all.erase(slot);
        }
        return all;
    }

    SlotWrite saveSlot(int slot, const SlotLook& look) override {
        return change(slot, look,
                      {"INSERT OR REPLACE INTO look_slots(slot, look, saved_at) VALUES(?1, ?2, ?3)",
                       {std::int64_t(slot), look.look, look.savedAt}});
    }

    SlotWrite deleteSlot(int slot) override {
        return change(slot, std::nullopt,
                      {"DELETE FROM look_slots WHERE slot = ?1", {std::int64_t(slot)}});
    }

    bool slotWaits(int slot) const override { return !readOnly_ && prefs_.rowWaits(slotKey(slot)); }
    bool forSessionOnly() const override { return readOnly_; }

    bool eraseAll() override {
        session_ = {};
        if (!readOnly_) {
            const Synced synced(db_);
            const bool done =
                sqlite3_exec(db_,
                             "BEGIN IMMEDIATE; DELETE FROM kept_look; DELETE FROM look_slots; "
                             "COMMIT;",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
            if (done) {
                intoFile();
                copy();
                return true;
            }
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            failed("erase the looks");
        }
        // The file still holds them: the session goes on as if it did not.
        session_.keptDecided = true;
        session_.slotsHidden = true;
        return false;
    }

  private:
    // A slot change: the preference store's to write, unless the file can
    // only be read; the session shows it itself where it hides the file's slots.
    SlotWrite change(int slot, const std::optional<SlotLook>& look, RowChange row) {
        if (readOnly_ || session_.slotsHidden) session_.slots[slot] = look;
        if (readOnly_) return SlotWrite::sessionOnly;
        const std::string key = slotKey(slot);
        prefs_.changeRow(key, std::move(row));
        return prefs_.rowWaits(key) ? SlotWrite::waiting : SlotWrite::saved;
    }

    // An erase is synced as it commits; the connection's own setting, for the
    // kept look, is back once it is done.
    class Synced {
      public:
        explicit Synced(sqlite3* db) : db_(db) {
            sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        }
        ~Synced() { sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); }
        Synced(const Synced&) = delete;
        Synced& operator=(const Synced&) = delete;

      private:
        sqlite3* db_;
    };

    // The log's pages copied into the file itself. A reader of the other copy
    // of the game may hold some back; the write is still on disk in the log.
    void intoFile() {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    void copy() {
        if (!copy_) return;
        copy_([](bool landed) {
            if (!landed)
                logLine(kTag, "the durable copy refused the looks' last change; the next change "
                              "copies them again");
        });
    }

    void failed(const std::string& what) const {
        logLine(kTag,
                "could not " + what + ": " + sqlite3_errmsg(db_) + "; kept for this session only");
    }

    // What the file could not be told, which wins over it.
    struct Session {
        bool keptDecided = false;
        std::optional<std::string> kept;
        bool slotsHidden = false;
        std::map<int, std::optional<SlotLook>> slots; // nullopt: deleted
    };

    sqlite3* db_;
    PreferenceStore& prefs_;
    bool readOnly_;
    DurableCopy copy_;
    Statement getKept_, setKept_, allSlots_;
    Session session_;
};

// The store on the file opened by `name` with `flags`, or null with why.
std::unique_ptr<SqliteLookStore> openOn(const std::string& name, int flags, PreferenceStore& prefs,
                                        bool readOnly, DurableCopy copy, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // A frame is held up no longer than by a preference write.
    sqlite3_busy_timeout(db, kFrameWaitMs);
    // The preference store chose WAL; the setting is per connection.
    if (!readOnly) sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    auto store = std::make_unique<SqliteLookStore>(db, prefs, readOnly, std::move(copy));
    if (store->ready()) return store;
    why = std::string("the looks' tables cannot be read: ") + sqlite3_errmsg(db);
    return nullptr;
}
} // namespace

std::unique_ptr<LookStore> openLookFile(const std::string& path, PreferenceStore& prefs,
                                        DurableCopy copy) {
    const StoreStatus status = prefs.status();
    // Another program's file, or one that could not be read, is not opened again.
    if (status.foreign || (!status.readable && !status.writable)) return makeMemoryLookStore();
    const bool readOnly = !status.writable;
    std::string why;
    auto store = openOn(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, prefs,
                        readOnly, copy, why);
    // A file in a folder that cannot be written cannot have its shared-memory
    // file made: it is read as unchanging, as the preference store reads it.
    if (!store && readOnly)
        store = openOn(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, prefs, readOnly,
                       copy, why);
    if (!store) {
        logLine(kTag,
                "could not open " + path + ": " + why + "; looks are kept in memory this session");
        return makeMemoryLookStore();
    }
    if (readOnly)
        logLine(kTag, "opened " + path +
                          " for reading only: changes of the looks are kept for "
                          "this session only");
    return store;
}

} // namespace dressup
