// The preference store on one SQLite file.
//
// One table, prefs(key TEXT PRIMARY KEY, value), whose untyped value column
// keeps each value as SQLite stored it: INTEGER for ints, TEXT for texts, so a
// read of the other kind gives the default. The file is in WAL mode with
// synchronous=FULL, so every set is on disk when its statement completes. Every
// get asks the file, so two copies of the game on one file see each other's
// writes. A file that can only be read is still read, opened as unchanging when
// its folder cannot hold SQLite's shared-memory file.
#include "platform/store/damaged_file.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "platform/store/preference_store_memory.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <pwd.h>
#include <unistd.h>
#include <utility>

namespace dressup {
namespace {

constexpr std::string_view kTag = "store";
// Long enough to wait out the other copy of the game writing, short enough
// that a stuck lock does not freeze the game.
constexpr int kBusyTimeoutMs = 2000;
// Repeated failures are logged the first time and then every 100th, so a
// store that cannot be written does not flood the log once per flag.
constexpr long kLogEvery = 100;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Resets a prepared statement when the call that used it ends: it can then be
// reused, lets go of its read lock and forgets the bound views.
class InUse {
  public:
    explicit InUse(const Statement& statement) : statement_(statement.get()) {}
    ~InUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

    void bind(int index, std::string_view text) const {
        // Static: the text outlives the statement's use, which ends with this object.
        sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_STATIC);
    }
    void bind(int index, std::int32_t value) const { sqlite3_bind_int(statement_, index, value); }
    int step() const { return sqlite3_step(statement_); }
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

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

struct Statements {
    Statement get, set, clear, all;
};

std::optional<Statements> prepare(sqlite3* db) {
    const auto one = [db](const char* sql) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        return Statement(raw);
    };
    Statements statements{one("SELECT value FROM prefs WHERE key = ?1"),
                          // A value set again as it is changes no page, so
                          // nothing is written or synced.
                          one("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) "
                              "DO UPDATE SET value = excluded.value "
                              "WHERE value IS NOT excluded.value"),
                          one("DELETE FROM prefs"), one("SELECT key, value FROM prefs")};
    if (!statements.get || !statements.set || !statements.clear || !statements.all)
        return std::nullopt;
    return statements;
}

class SqliteStore final : public PreferenceStore {
  public:
    SqliteStore(Db db, Statements statements, StoreStatus status)
        : db_(std::move(db)), statements_(std::move(statements)), status_(std::move(status)) {}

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
        const InUse use(statements_.get);
        use.bind(1, key);
        const int rc = use.step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) readFailed(key);
        return rc == SQLITE_ROW;
    }

    void deleteAll() override {
        unsaved_.clear();
        const InUse use(statements_.clear);
        if (use.step() == SQLITE_DONE) {
            fileHidden_ = false;
            return;
        }
        fileHidden_ = true;
        writeFailed("delete every key");
    }

    std::map<std::string, PrefValue> snapshot() const override {
        std::map<std::string, PrefValue> all;
        if (!fileHidden_) {
            const InUse use(statements_.all);
            int rc;
            while ((rc = use.step()) == SQLITE_ROW) {
                auto key = columnValue(use.get(), 0);
                auto value = columnValue(use.get(), 1);
                // Only a file written by another program has keys that are not text.
                if (auto* text = key ? std::get_if<std::string>(&*key) : nullptr; text && value)
                    all.insert_or_assign(std::move(*text), std::move(*value));
            }
            if (rc != SQLITE_DONE) readFailed("every key");
        }
        for (const auto& [key, value] : unsaved_)
            all.insert_or_assign(key, value);
        return all;
    }

    StoreStatus status() const override { return status_; }

  private:
    // Whether this session's unsaved values decide what `key` reads; `value`
    // is then the value, or null for an absent key.
    bool sessionDecides(std::string_view key, const PrefValue*& value) const {
        const auto it = unsaved_.find(key);
        value = it == unsaved_.end() ? nullptr : &it->second;
        return value || fileHidden_;
    }

    std::optional<PrefValue> read(std::string_view key) const {
        if (const PrefValue * value; sessionDecides(key, value)) {
            if (value) return *value;
            return std::nullopt;
        }
        const InUse use(statements_.get);
        use.bind(1, key);
        const int rc = use.step();
        if (rc == SQLITE_ROW) return columnValue(use.get(), 0);
        if (rc != SQLITE_DONE) readFailed(key);
        return std::nullopt;
    }

    void write(std::string_view key, const PrefValue& value) {
        {
            const InUse use(statements_.set);
            use.bind(1, key);
            std::visit([&use](const auto& held) { use.bind(2, held); }, value);
            if (use.step() != SQLITE_DONE) {
                writeFailed("save \"" + std::string(key) + "\"");
                unsaved_.insert_or_assign(std::string(key), value);
                return;
            }
        }
        if (fileHidden_)
            unsaved_.insert_or_assign(std::string(key), value);
        else if (const auto it = unsaved_.find(key); it != unsaved_.end())
            unsaved_.erase(it);
    }

    void writeFailed(const std::string& what) {
        status_.writable = false;
        ++writeFailures_;
        if (writeFailures_ == 1 || writeFailures_ % kLogEvery == 0)
            logLine(kTag, "could not " + what + ": " + sqlite3_errmsg(db_.get()) +
                              "; kept for this session only (" + std::to_string(writeFailures_) +
                              " failed writes so far)");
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
    // What this session set but could not save wins over the file, so the game
    // goes on as if it had been saved. After a failed deleteAll the file's keys
    // are hidden as well, so the reset still holds for the session.
    std::map<std::string, PrefValue, std::less<>> unsaved_;
    bool fileHidden_ = false;
    long writeFailures_ = 0;
    mutable long readFailures_ = 0;
};

// Runs `sql`, keeping the first column of its first row in `firstColumn`.
int queryOne(sqlite3* db, const char* sql, std::string* firstColumn = nullptr) {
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

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class Verdict { ready, empty, damaged, unopenable };

struct Opened {
    Verdict verdict;
    std::string reason;
    Db db;
    std::optional<Statements> statements;
    bool writable = false;
};

Opened fail(Verdict verdict, std::string reason) {
    return {verdict, std::move(reason), nullptr, std::nullopt};
}

// Whether a database that reads well holds our table: "" when it does, else why not.
std::string shapeProblem(sqlite3* db, bool& empty) {
    std::string tables, columns;
    queryOne(db, "SELECT count(*) FROM sqlite_master", &tables);
    queryOne(db,
             "SELECT group_concat(name || ':' || pk, ',') FROM "
             "(SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid)",
             &columns);
    empty = tables == "0";
    if (empty || columns == "key:1,value:0") return "";
    return columns.empty() ? "it holds other data (no prefs table)"
                           : "its prefs table has other columns (" + columns + ")";
}

// Writes the file's own user_version back, which needs the journal and a
// commit: the cheapest way to learn at start whether sets will be saved.
int probeWrite(sqlite3* db) {
    std::string version;
    int rc = queryOne(db, "PRAGMA user_version", &version);
    if (rc != SQLITE_OK) return rc;
    const std::string probe = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                              "; PRAGMA user_version = " + version + "; COMMIT;";
    rc = sqlite3_exec(db, probe.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// False only for a file that has bytes but not SQLite's header. Such a file is
// judged before SQLite opens it, because SQLite would take a -journal or -wal
// beside it for its own and clean it away, and those belong to the kept copy.
bool mayBeDatabase(const std::string& path) {
    static constexpr std::string_view kHeader{"SQLite format 3\0", 16};
    std::ifstream file(path, std::ios::binary);
    char header[kHeader.size()];
    file.read(header, std::streamsize(sizeof header));
    return file.gcount() == 0 || std::string_view(header, std::size_t(file.gcount())) == kHeader;
}

// Opens `name` and checks that it is a sound store; `readOnlyFile` tells
// whether SQLite could only open the file for reading.
Opened openAndCheck(const std::string& name, int flags, bool& readOnlyFile) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        return fail(Verdict::unopenable, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    readOnlyFile = sqlite3_db_readonly(raw, "main") == 1;

    std::string check;
    if (const int checked = queryOne(raw, "PRAGMA quick_check", &check); checked != SQLITE_OK)
        return fail(isDamage(checked) ? Verdict::damaged : Verdict::unopenable,
                    sqlite3_errmsg(raw));
    if (check != "ok") return fail(Verdict::damaged, "integrity check: " + check);
    bool empty = false;
    if (std::string problem = shapeProblem(raw, empty); !problem.empty())
        return fail(Verdict::damaged, std::move(problem));

    Opened opened{Verdict::ready, "", std::move(db), std::nullopt};
    if (readOnlyFile) {
        opened.reason = "the file is read-only";
    } else {
        // WAL with FULL syncs the log at every commit, so a set is on disk when
        // it returns; readers take no file locks, so a get stays cheap.
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr);
        const int probed = probeWrite(raw);
        // Busy only means the other copy of the game is writing right now.
        opened.writable = probed == SQLITE_OK || (probed & 0xff) == SQLITE_BUSY;
        if (!opened.writable) opened.reason = sqlite3_errmsg(raw);
        empty = empty && !opened.writable;
    }
    if (empty) {
        opened.verdict = Verdict::empty;
        return opened;
    }
    opened.statements = prepare(raw);
    if (!opened.statements) return fail(Verdict::unopenable, sqlite3_errmsg(raw));
    return opened;
}

// The path as an SQLite URI that opens the file as unchanging: no locks and no
// shared-memory file, which a WAL file in a read-only folder could not create.
std::string immutableUri(const std::string& path) {
    std::string uri = "file://";
    for (const char c : std::filesystem::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(unsigned char)c >> 4];
            uri += kHex[(unsigned char)c & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

Opened openChecked(const std::string& path) {
    if (!mayBeDatabase(path)) return fail(Verdict::damaged, "it is not an SQLite database");
    bool readOnlyFile = false;
    Opened opened = openAndCheck(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, readOnlyFile);
    if (opened.verdict != Verdict::unopenable) return opened;
    // Progress that can be read is worth more than noticing the other copy's writes. Besides
    // a read-only file, this reads a file on a full disk, where SQLite finds no room for its
    // shared-memory file; such a file is only taken when it reads well, since it may be in
    // the middle of another copy's write.
    const bool readOnly = readOnlyFile;
    Opened unchanging =
        openAndCheck(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, readOnlyFile);
    if (unchanging.verdict == Verdict::ready) {
        if (!readOnly) unchanging.reason = opened.reason; // why it cannot be written
        return unchanging;
    }
    return readOnly && unchanging.verdict != Verdict::unopenable ? std::move(unchanging)
                                                                 : std::move(opened);
}

std::unique_ptr<PreferenceStore> inMemory(StoreStatus status) {
    logLine(kTag, "keeping progress in memory only: it will not be saved this session");
    return makeMemoryStore(std::move(status));
}

// Moves an unusable file aside; false when it could not be, so it must stay
// untouched and the game goes on without a file.
bool keepAside(const std::string& path, const std::string& reason, StoreStatus& status) {
    logLine(kTag, path + " is not a usable store: " + reason);
    const auto movedTo = moveAsideDamaged(path);
    if (!movedTo) return false;
    logLine(kTag, "moved it to " + *movedTo + " and started a fresh store");
    status.readable = false;
    status.movedAsideTo = *movedTo;
    return true;
}

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return ".";
}

} // namespace

std::unique_ptr<PreferenceStore> openPreferenceFile(const std::string& path) {
    StoreStatus status;
    std::error_code ec;
    if (const auto folder = std::filesystem::path(path).parent_path();
        !folder.empty() && !std::filesystem::create_directories(folder, ec) && ec)
        logLine(kTag, "could not make the folder " + folder.string() + ": " + ec.message());

    const auto kind = std::filesystem::status(path, ec).type();
    if (kind != std::filesystem::file_type::not_found &&
        kind != std::filesystem::file_type::regular) {
        const std::string what = kind == std::filesystem::file_type::directory
                                     ? "it is a folder"
                                     : "it is not a regular file";
        if (!keepAside(path, what, status)) {
            status.readable = status.writable = false;
            return inMemory(std::move(status));
        }
    }

    Opened opened = openChecked(path);
    if (opened.verdict == Verdict::damaged) {
        opened.db.reset(); // the file must be closed before it is moved
        if (!keepAside(path, opened.reason, status)) {
            status.readable = status.writable = false;
            return inMemory(std::move(status));
        }
        opened = openChecked(path);
    }

    switch (opened.verdict) {
    case Verdict::ready:
        status.writable = opened.writable;
        if (!opened.writable)
            logLine(kTag, "opened " + path + " for reading only (" + opened.reason +
                              "): progress will not be saved");
        return std::make_unique<SqliteStore>(std::move(opened.db), std::move(*opened.statements),
                                             std::move(status));
    case Verdict::empty:
        logLine(kTag, path + " is empty and cannot be written (" + opened.reason + ")");
        status.writable = false;
        return inMemory(std::move(status));
    case Verdict::damaged:
    case Verdict::unopenable:
        break;
    }
    logLine(kTag, "could not open " + path + ": " + opened.reason);
    // With no file there was no progress to lose.
    if (std::filesystem::exists(path, ec)) status.readable = false;
    status.writable = false;
    return inMemory(std::move(status));
}

std::string defaultPreferencePath() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::filesystem::path base = dataHome && *dataHome == '/'
                                           ? std::filesystem::path(dataHome)
                                           : homeFolder() / ".local" / "share";
    return (base / "dressup" / "prefs.sqlite3").string();
}

} // namespace dressup
