#include "platform/store/sqlite_store.h"

#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "platform/core/log.h"

namespace dressup {

namespace {

constexpr std::string_view kTag = "store";
// Repeated failures are logged the first time and then every 100th, so a
// store that cannot be written does not flood the log once per flag.
constexpr long kLogEvery = 100;

// A value too long for the game reads as NULL. The type, and a blob's length,
// SQLite answers without loading the value; a text's length in bytes it loads
// for, but the game never copies it.
#define DRESSUP_FITS                                                                               \
    "CASE typeof(value) WHEN 'text' THEN length(CAST(value AS BLOB)) "                             \
    "WHEN 'blob' THEN length(value) ELSE 0 END <= 65536"
#define DRESSUP_BOUNDED "CASE WHEN " DRESSUP_FITS " THEN value END"
static_assert(kLongestValue == 65536, "the bound in the statements");

struct Statements {
    Statement set, clear, all, begin, commit, rollback, version;
};

std::optional<Statements> prepare(sqlite3* db) {
    const auto one = [db](const char* sql) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        return Statement(raw);
    };
    Statements s{// A value set again as it is changes no page, so nothing is written or synced.
                 one("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) "
                     "DO UPDATE SET value = excluded.value WHERE value IS NOT excluded.value"),
                 one("DELETE FROM prefs"),
                 // Whether the value fits, and the value when it is an integer or a text
                 // that fits.
                 one("SELECT key, " DRESSUP_FITS ", CASE typeof(value) WHEN 'integer' THEN value "
                     "WHEN 'text' THEN " DRESSUP_BOUNDED " END FROM prefs"),
                 one("BEGIN IMMEDIATE"), one("COMMIT"), one("ROLLBACK"),
                 one("PRAGMA data_version")};
    for (const Statement* statement :
         {&s.set, &s.clear, &s.all, &s.begin, &s.commit, &s.rollback, &s.version})
        if (!*statement) return std::nullopt;
    return s;
}

#undef DRESSUP_BOUNDED
#undef DRESSUP_FITS

bool run(const Statement& statement) {
    const InUse use(statement);
    return use.step() == SQLITE_DONE;
}

class SqliteStore final : public PreferenceStore {
  public:
    SqliteStore(Db db, Statements statements, StoreStatus status, DurableCopy copy)
        : db_(std::move(db)), statements_(std::move(statements)), status_(std::move(status)),
          openedWritable_(status_.writable), copy_(std::move(copy)) {
        sqlite3_busy_timeout(db_.get(), kFrameWaitMs);
    }

    ~SqliteStore() override {
        if (pendingWrites() == 0) return;
        wait_ = kClosingWaitMs;
        sqlite3_busy_timeout(db_.get(), wait_);
        flush("save what waited before closing");
        if (pendingWrites() == 0) return;
        if (copy_) {
            // The copy under way answers no one now: the last one carries all.
            if (copyAgain_) copy_([](bool) {});
            logLine(kTag, "closing with " + std::to_string(pendingWrites()) +
                              " values on their way into the durable copy");
            return;
        }
        std::string keys;
        for (const auto& entry : pending_)
            keys += (keys.empty() ? "" : ", ") + entry.first;
        for (const auto& entry : rows_)
            keys += (keys.empty() ? "" : ", ") + entry.first;
        if (clearPending_) keys += keys.empty() ? "the reset" : " and the reset";
        logLine(kTag, "closing with " + std::to_string(pendingWrites()) +
                          " values never saved, lost: " + keys);
    }

    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        const auto value = read(key);
        const auto* held = value ? std::get_if<std::int32_t>(&*value) : nullptr;
        return held ? *held : fallback;
    }

    void setInt(std::string_view key, std::int32_t value) override { write(key, value); }

    std::string getString(std::string_view key, std::string_view fallback) const override {
        auto value = read(key);
        auto* held = value ? std::get_if<std::string>(&*value) : nullptr;
        return held ? std::move(*held) : std::string(fallback);
    }

    void setString(std::string_view key, std::string_view value) override {
        write(key, std::string(value));
    }

    bool hasKey(std::string_view key) const override {
        if (const PrefValue * value; sessionDecides(key, value)) return value != nullptr;
        return file().contains(key);
    }

    void deleteAll() override {
        pending_.clear();
        rows_.clear();
        clearPending_ = true;
        ++resets_;
        flush("delete every key");
    }

    std::map<std::string, PrefValue> snapshot() const override {
        std::map<std::string, PrefValue> all;
        if (!clearPending_)
            for (const auto& [key, value] : file())
                if (value) all.insert_or_assign(key, *value);
        for (const auto& [key, value] : pending_)
            all.insert_or_assign(key, value);
        return all;
    }

    StoreStatus status() const override { return status_; }

    bool isSaved(std::string_view key) const override {
        return !clearPending_ && !pending_.contains(key);
    }

    std::size_t pendingWrites() const override {
        return pending_.size() + rows_.size() + (clearPending_ ? 1 : 0);
    }

    void retryPendingWrites() override {
        if (pendingWrites() > 0) flush("save what waited");
    }

    void changeRow(std::string key, RowChange change) override {
        const std::string what = "save " + key;
        rows_.insert_or_assign(std::move(key), std::move(change));
        flush(what);
    }

    bool rowWaits(std::string_view key) const override { return rows_.contains(key); }

  private:
    // Whether this session's pending values decide what `key` reads; `value`
    // is then the value, or null for an absent key.
    bool sessionDecides(std::string_view key, const PrefValue*& value) const {
        const auto it = pending_.find(key);
        value = it == pending_.end() ? nullptr : &it->second;
        return value || clearPending_;
    }

    std::optional<PrefValue> read(std::string_view key) const {
        if (const PrefValue * value; sessionDecides(key, value)) {
            if (value) return *value;
            return std::nullopt;
        }
        const auto& values = file();
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : it->second;
    }

    // What the file holds: each key whose value fits, with the value when it is
    // an int or a text. Read whole once and again only when another program
    // (another copy of the game) has changed the file: a lookup by key has
    // SQLite load every over-long value on its way through the index, so one
    // 10 MB value would cost every read, where the whole file costs one read.
    const std::map<std::string, std::optional<PrefValue>, std::less<>>& file() const {
        const InUse version(statements_.version);
        const sqlite3_int64 now =
            version.step() == SQLITE_ROW ? sqlite3_column_int64(version.get(), 0) : -1;
        if (fileRead_ && now == fileVersion_ && now != -1) return file_;
        file_.clear();
        fileRead_ = false;
        const InUse use(statements_.all);
        int rc;
        while ((rc = use.step()) == SQLITE_ROW) {
            // Only a file written by another program has keys that are not text.
            auto key = columnValue(use.get(), 0);
            auto* text = key ? std::get_if<std::string>(&*key) : nullptr;
            if (text && sqlite3_column_int(use.get(), 1) == 1)
                file_.insert_or_assign(std::move(*text), columnValue(use.get(), 2));
        }
        if (rc != SQLITE_DONE) {
            file_.clear();
            readFailed("the file");
            return file_;
        }
        fileRead_ = true;
        fileVersion_ = now;
        return file_;
    }

    void write(std::string_view key, const PrefValue& value) {
        pending_.insert_or_assign(std::string(key), value);
        flush("save \"" + std::string(key) + "\"");
    }

    // Writes everything pending in one transaction and checkpoints it into
    // the file; what does not land stays pending.
    void flush(const std::string& what) {
        const long changesBefore = sqlite3_total_changes(db_.get());
        if (!writeAll()) {
            const std::string why = sqlite3_errmsg(db_.get());
            if (!sqlite3_get_autocommit(db_.get())) run(statements_.rollback);
            return writeFailed(what, why);
        }
        checkpointDue_ = checkpointDue_ || sqlite3_total_changes(db_.get()) != changesBefore;
        if (checkpointDue_ && !checkpoint())
            return writeFailed(what + " into the file itself", sqlite3_errmsg(db_.get()));
        checkpointDue_ = false;
        fileRead_ = false; // this copy's own writes do not change the file's version
        if (copy_) return startCopy(what);
        landed();
    }

    // Copies the file as it is now: what is pending now lands when the copy
    // holds it. A copy under way first answers, then the next one starts.
    void startCopy(const std::string& what) {
        if (copying_) {
            copyAgain_ = true;
            return;
        }
        copying_ = true;
        copy_([alive = std::weak_ptr<bool>(alive_), this, values = pending_, rows = rows_,
               resets = resets_, reset = clearPending_, what](bool ok) {
            if (alive.expired()) return;
            copying_ = false;
            if (ok)
                copied(values, rows, reset ? std::optional(resets) : std::nullopt);
            else
                writeFailed(what + " into its durable copy", "the copy was refused");
            if (std::exchange(copyAgain_, false)) startCopy("save what came during a copy");
        });
    }

    // What a copy held has landed, unless set again (or reset again) since.
    void copied(const std::map<std::string, PrefValue, std::less<>>& values,
                const std::map<std::string, RowChange, std::less<>>& rows,
                std::optional<std::uint64_t> reset) {
        for (const auto& [key, value] : values)
            if (const auto it = pending_.find(key); it != pending_.end() && it->second == value)
                pending_.erase(it);
        for (const auto& [key, change] : rows)
            if (const auto it = rows_.find(key); it != rows_.end() && it->second == change)
                rows_.erase(it);
        if (reset == resets_) clearPending_ = false;
        if (pendingWrites() == 0) landed();
    }

    bool writeAll() {
        if (!run(statements_.begin)) return false;
        if (clearPending_ && !run(statements_.clear)) return false;
        for (const auto& [key, value] : pending_) {
            const InUse use(statements_.set);
            use.bind(1, key);
            std::visit([&use](const auto& held) { use.bind(2, held); }, value);
            if (use.step() != SQLITE_DONE) return false;
        }
        for (const auto& entry : rows_)
            if (!writeRow(entry.second)) return false;
        return run(statements_.commit);
    }

    bool writeRow(const RowChange& change) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db_.get(), change.sql.c_str(), -1, &raw, nullptr);
        const Statement statement(raw);
        if (!raw) return false;
        const InUse use(statement);
        for (std::size_t i = 0; i < change.values.size(); ++i)
            std::visit([&](const auto& value) { use.bind(int(i) + 1, value); }, change.values[i]);
        return use.step() == SQLITE_DONE;
    }

    // Copies the log into the file, so a copy of the file alone holds every
    // write: another copy of the game reading at that moment can hold it up,
    // for a few milliseconds at most.
    bool checkpoint() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_);
        while (true) {
            int logged = 0, copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                     &logged, &copied);
            if (rc == SQLITE_OK && logged == copied) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void landed() {
        if (writeFailures_ > 0 && !status_.writable)
            logLine(kTag, "saved what had waited (" + std::to_string(pendingWrites()) +
                              " values) after " + std::to_string(writeFailures_) +
                              " failed writes");
        pending_.clear();
        rows_.clear();
        clearPending_ = false;
        status_.writable = openedWritable_;
    }

    void writeFailed(const std::string& what, const std::string& why) {
        status_.writable = false;
        ++writeFailures_;
        if (writeFailures_ == 1 || writeFailures_ % kLogEvery == 0)
            logLine(kTag, "could not " + what + ": " + why + "; " +
                              std::to_string(pendingWrites()) +
                              " values wait and are written again (" +
                              std::to_string(writeFailures_) + " failed writes so far)");
    }

    void readFailed(std::string_view what) const {
        ++readFailures_;
        if (readFailures_ == 1 || readFailures_ % kLogEvery == 0)
            logLine(kTag, "could not read " + std::string(what) + ": " + sqlite3_errmsg(db_.get()) +
                              "; the default is used (" + std::to_string(readFailures_) +
                              " failed reads so far)");
    }

    Db db_;
    Statements statements_;
    StoreStatus status_;
    bool openedWritable_;
    int wait_ = kFrameWaitMs; // for another program's lock
    std::map<std::string, PrefValue, std::less<>> pending_;
    std::map<std::string, RowChange, std::less<>> rows_;
    bool clearPending_ = false;
    mutable std::map<std::string, std::optional<PrefValue>, std::less<>> file_;
    mutable bool fileRead_ = false;
    mutable sqlite3_int64 fileVersion_ = -1;
    // Committed to the log but not yet copied into the file itself.
    bool checkpointDue_ = false;
    long writeFailures_ = 0;
    mutable long readFailures_ = 0;
    DurableCopy copy_;
    bool copying_ = false;
    bool copyAgain_ = false;
    std::uint64_t resets_ = 0; // deleteAll calls, so a copy knows which reset it holds
    // Gone with the store: a copy that answers later finds it expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

std::optional<PrefValue> columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(statement, column);
        // Another program may have put a 64-bit number here; it is no int of ours.
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return PrefValue(std::int32_t(value));
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return PrefValue(std::string(text, std::size_t(sqlite3_column_bytes(statement, column))));
    }
    default:
        return std::nullopt;
    }
}

int queryOne(sqlite3* db, const char* sql, std::string* firstColumn) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (prepared != SQLITE_OK) return prepared;
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW && firstColumn) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        *firstColumn = text ? text : "";
    }
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::unique_ptr<PreferenceStore> makeSqliteStore(Db db, StoreStatus status, DurableCopy copy) {
    auto statements = prepare(db.get());
    if (!statements) return nullptr;
    return std::make_unique<SqliteStore>(std::move(db), std::move(*statements), std::move(status),
                                         std::move(copy));
}

} // namespace dressup
