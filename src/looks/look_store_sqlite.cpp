// The looks in the progress file: two tables of their own beside the
// preferences (kept_look and look_slots, made with the game's other tables by
// the preference store; store_schema.h), so no look can collide with a
// preference key.
//
// The file is the preference store's, already checked and in WAL mode; each
// statement is one transaction in the log when it completes, which a kill does
// not undo. A slot change, which the player asked for, is synced
// (synchronous=FULL) and copied into the file itself at once, so a power cut
// does not undo it either. The kept look changes with every tap and is not
// synced by itself (synchronous=NORMAL): it reaches the disk with the next
// slot change or preference write, or when the game closes the file, so a
// power cut may take back the last taps' look, never a slot. Syncing each tap
// put one fdatasync on the frame of every item chosen, which was what held
// the session's slowest frames to the disk's other work. What could not be
// written stays in memory and wins over the file for the rest of the session
// (the kept look is written anew with the next change). In a page every
// change also starts a copy into the browser's storage, which holds the log as
// well.
#include "looks/look_store.h"

#include <sqlite3.h>

#include <utility>

#include "platform/core/log.h"
#include "platform/store/sqlite_handles.h"
#include "platform/store/sqlite_store.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace dressup {

namespace {
constexpr std::string_view kTag = "looks";

class SqliteLookStore final : public LookStore {
  public:
    SqliteLookStore(sqlite3* db, DurableCopy copy) : db_(db), copy_(std::move(copy)) {
        const auto one = [db](const char* sql) {
            sqlite3_stmt* raw = nullptr;
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            return Statement(raw);
        };
        getKept_ = one("SELECT look FROM kept_look WHERE id = 1");
        setKept_ = one("INSERT INTO kept_look(id, look) VALUES(1, ?1) ON CONFLICT(id) DO UPDATE "
                       "SET look = excluded.look WHERE look IS NOT excluded.look");
        allSlots_ = one("SELECT slot, look, saved_at FROM look_slots ORDER BY slot");
        setSlot_ =
            one("INSERT OR REPLACE INTO look_slots(slot, look, saved_at) VALUES(?1, ?2, ?3)");
        dropSlot_ = one("DELETE FROM look_slots WHERE slot = ?1");
    }
    ~SqliteLookStore() override {
        getKept_.reset();
        setKept_.reset();
        allSlots_.reset();
        setSlot_.reset();
        dropSlot_.reset();
        sqlite3_close_v2(db_);
    }
    bool ready() const { return getKept_ && setKept_ && allSlots_ && setSlot_ && dropSlot_; }

    std::optional<std::string> kept() const override {
        if (session_.keptDecided) return session_.kept;
        const InUse use(getKept_);
        const int rc = use.step();
        if (rc == SQLITE_ROW) return use.text(0);
        if (rc != SQLITE_DONE) failed("read the kept look");
        return std::nullopt;
    }

    bool keep(const std::string& look) override {
        const InUse use(setKept_);
        use.bind(1, look);
        if (use.step() == SQLITE_DONE) {
            session_.keptDecided = false;
            copy();
            return true;
        }
        failed("keep the look");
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

    bool saveSlot(int slot, const SlotLook& look) override {
        const Synced synced(db_);
        const InUse use(setSlot_);
        use.bind(1, std::int64_t(slot));
        use.bind(2, look.look);
        use.bind(3, look.savedAt);
        if (use.step() == SQLITE_DONE) {
            intoFile();
            if (!session_.slotsHidden)
                session_.slots.erase(slot);
            else
                session_.slots[slot] = look;
            copy();
            return true;
        }
        failed("save slot " + std::to_string(slot));
        session_.slots[slot] = look;
        return false;
    }

    bool deleteSlot(int slot) override {
        const Synced synced(db_);
        const InUse use(dropSlot_);
        use.bind(1, std::int64_t(slot));
        if (use.step() == SQLITE_DONE) {
            intoFile();
            if (!session_.slotsHidden)
                session_.slots.erase(slot);
            else
                session_.slots[slot] = std::nullopt;
            copy();
            return true;
        }
        failed("delete slot " + std::to_string(slot));
        session_.slots[slot] = std::nullopt;
        return false;
    }

    bool eraseAll() override {
        const Synced synced(db_);
        const bool done =
            sqlite3_exec(db_,
                         "BEGIN IMMEDIATE; DELETE FROM kept_look; DELETE FROM look_slots; "
                         "COMMIT;",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
        session_ = {};
        if (done) {
            intoFile();
            copy();
            return true;
        }
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        failed("erase the looks");
        // The file still holds them: the session goes on as if it did not.
        session_.keptDecided = true;
        session_.slotsHidden = true;
        return false;
    }

  private:
    // A slot change is synced as it commits; the connection's own setting,
    // for the kept look, is back once the change is done.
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
    DurableCopy copy_;
    Statement getKept_, setKept_, allSlots_, setSlot_, dropSlot_;
    Session session_;
};
} // namespace

std::unique_ptr<LookStore> openLookFile(const std::string& path, DurableCopy copy) {
#ifdef __EMSCRIPTEN__
    if (!copy) copy = persistStorage;
#endif
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        logLine(kTag, "could not open " + path +
                          (db ? std::string(": ") + sqlite3_errmsg(db) : "") +
                          "; looks are kept in memory this session");
        sqlite3_close_v2(db);
        return makeMemoryLookStore();
    }
    sqlite3_extended_result_codes(db, 1);
    // A frame is held up no longer than by a preference write.
    sqlite3_busy_timeout(db, kFrameWaitMs);
    // The preference store chose WAL; the setting is per connection.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    auto store = std::make_unique<SqliteLookStore>(db, std::move(copy));
    if (!store->ready()) {
        logLine(kTag, "the looks' tables cannot be read; looks are kept in memory this session");
        return makeMemoryLookStore();
    }
    return store;
}

} // namespace dressup
