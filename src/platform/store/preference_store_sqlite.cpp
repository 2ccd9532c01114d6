// Opening the preference store on one SQLite file.
//
// One table, prefs(key TEXT PRIMARY KEY, value), whose untyped value column
// keeps each value as SQLite stored it: INTEGER for ints, TEXT for texts, so a
// read of the other kind gives the default. The file is in WAL mode with
// synchronous=FULL, and every write is checkpointed into the file when it
// commits (sqlite_store.h), so the file alone holds every confirmed write.
// Every get asks the file, so two copies of the game on one file see each
// other's writes. A file that can only be read is still read, opened as
// unchanging when its folder cannot hold SQLite's shared-memory file.
#include "platform/core/log.h"
#include "platform/store/damaged_file.h"
#include "platform/store/preference_store.h"
#include "platform/store/preference_store_memory.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store_schema.h"
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dressup {
namespace {

constexpr std::string_view kTag = "store";
// At start the game can wait out the other copy of the game writing.
constexpr int kOpeningWaitMs = 2000;

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class Verdict { ready, empty, damaged, foreign, unopenable };

struct Opened {
    Verdict verdict;
    std::string reason;
    Db db;
    bool writable = false;
};

Opened fail(Verdict verdict, std::string reason) {
    return {verdict, std::move(reason), nullptr};
}

// What the first bytes of a file tell before SQLite touches it.
struct Header {
    bool empty = false;
    bool sqlite = false;
    std::int32_t applicationId = 0;
};

// Reads the header without blocking on anything that is not a regular file.
// A file that is not SQLite's is judged before SQLite opens it, because SQLite
// would take a -journal or -wal beside it for its own and clean it away, and
// those belong to whoever owns the file.
Header readHeader(const std::string& path) {
    static constexpr std::string_view kMagic{"SQLite format 3\0", 16};
    Header header;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        header.empty = true; // not there yet: SQLite makes it
        return header;
    }
    unsigned char bytes[100] = {};
    struct stat info {};
    const ssize_t got =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::read(fd, bytes, 100) : -1;
    ::close(fd);
    header.empty = got == 0;
    header.sqlite = got >= ssize_t(kMagic.size()) &&
                    std::string_view(reinterpret_cast<const char*>(bytes), kMagic.size()) == kMagic;
    if (header.sqlite && got == 100)
        header.applicationId =
            std::int32_t(std::uint32_t(bytes[68]) << 24 | std::uint32_t(bytes[69]) << 16 |
                         std::uint32_t(bytes[70]) << 8 | bytes[71]);
    return header;
}

// "" when every entry of the schema is the game's; `empty` tells there is none.
std::string schemaProblem(sqlite3* db, bool& empty) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &raw,
                       nullptr);
    const Statement statement(raw);
    if (!raw) return sqlite3_errmsg(db);
    empty = true;
    const auto text = [raw](int column) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
        return std::string(value ? value : "");
    };
    while (sqlite3_step(raw) == SQLITE_ROW) {
        empty = false;
        const SchemaEntry entry{text(0), text(1), text(2), text(3),
                                sqlite3_column_type(raw, 3) != SQLITE_NULL};
        if (std::string problem = foreignEntry(entry); !problem.empty()) return problem;
    }
    return "";
}

// Makes the missing game tables and marks the file as the game's, which needs
// the journal and a commit: the cheapest way to learn at start whether sets
// will be saved.
int probeWrite(sqlite3* db) {
    std::string probe = "BEGIN IMMEDIATE; ";
    for (const GameTable& table : kGameTables)
        probe += createIfMissing(table) + "; ";
    probe += "PRAGMA application_id = " + std::to_string(kApplicationId) + "; COMMIT;";
    const int rc = sqlite3_exec(db, probe.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// Opens `name` and checks that it is a sound store of the game; `readOnlyFile`
// tells whether SQLite could only open the file for reading, `ours` whether a
// file that is not a sound store counts as the game's damaged one.
Opened openAndCheck(const std::string& name, int flags, bool ours, bool& readOnlyFile) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        return fail(Verdict::unopenable, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kOpeningWaitMs);
    readOnlyFile = sqlite3_db_readonly(raw, "main") == 1;
    const Verdict unusable = ours ? Verdict::damaged : Verdict::foreign;

    std::string check;
    if (const int checked = queryOne(raw, "PRAGMA quick_check", &check); checked != SQLITE_OK)
        return fail(isDamage(checked) ? unusable : Verdict::unopenable, sqlite3_errmsg(raw));
    if (check != "ok") return fail(unusable, "integrity check: " + check);
    bool empty = false;
    if (std::string problem = schemaProblem(raw, empty); !problem.empty())
        return fail(unusable, std::move(problem));

    Opened opened{Verdict::ready, "", std::move(db)};
    if (readOnlyFile) {
        opened.reason = "the file is read-only";
    } else {
        // WAL with FULL syncs the log at every commit, so a set is on disk when
        // it returns; readers take no file locks, so a get stays cheap and
        // another program's write lock never holds up a read.
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr);
        const int probed = probeWrite(raw);
        // Busy only means the other copy of the game is writing right now.
        opened.writable = probed == SQLITE_OK || (probed & 0xff) == SQLITE_BUSY;
        if (!opened.writable) opened.reason = sqlite3_errmsg(raw);
        empty = empty && !opened.writable;
    }
    if (empty) opened.verdict = Verdict::empty;
    return opened;
}

Opened openChecked(const std::string& path, PrefsPath origin) {
    const Header header = readHeader(path);
    const bool given = origin == PrefsPath::given;
    if (!header.empty && !header.sqlite)
        return fail(given ? Verdict::foreign : Verdict::damaged, "it is not an SQLite database");
    if (header.applicationId != 0 && header.applicationId != kApplicationId)
        return fail(given ? Verdict::foreign : Verdict::damaged,
                    "it is another program's database (application_id " +
                        std::to_string(header.applicationId) + ")");
    // A file from before the mark is the game's when it holds only its tables.
    const bool ours = !given || header.empty || header.applicationId == kApplicationId;
    bool readOnlyFile = false;
    Opened opened =
        openAndCheck(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, ours, readOnlyFile);
    if (opened.verdict != Verdict::unopenable) return opened;
    // Progress that can be read is worth more than noticing the other copy's writes. Besides
    // a read-only file, this reads a file on a full disk, where SQLite finds no room for its
    // shared-memory file; such a file is only taken when it reads well, since it may be in
    // the middle of another copy's write.
    const bool readOnly = readOnlyFile;
    Opened unchanging = openAndCheck(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                     ours, readOnlyFile);
    if (unchanging.verdict == Verdict::ready) {
        if (!readOnly) unchanging.reason = opened.reason; // why it cannot be written
        return unchanging;
    }
    return readOnly && unchanging.verdict != Verdict::unopenable ? std::move(unchanging)
                                                                 : std::move(opened);
}

std::unique_ptr<PreferenceStore> inMemory(StoreStatus status) {
    logLine(kTag, "keeping progress in memory only: it will not be saved this session");
    status.writable = false;
    return makeMemoryStore(std::move(status));
}

std::unique_ptr<PreferenceStore> refuse(const std::string& path, const std::string& reason,
                                        StoreStatus status) {
    logLine(kTag, path + " is not this game's progress file (" + reason + "): it is left as it is");
    status.foreign = true;
    return inMemory(std::move(status));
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

// The store on a file that opened; a store on a file that is no use otherwise.
std::unique_ptr<PreferenceStore> storeOn(const std::string& path, Opened opened, StoreStatus status,
                                         DurableCopy copy) {
    if (opened.verdict == Verdict::ready) {
        status.writable = opened.writable;
        if (!opened.writable)
            logLine(kTag, "opened " + path + " for reading only (" + opened.reason +
                              "): progress will not be saved");
        const std::string reason = sqlite3_errmsg(opened.db.get());
        if (auto store = makeSqliteStore(std::move(opened.db), status, std::move(copy)))
            return store;
        opened.reason = reason;
    } else if (opened.verdict == Verdict::empty) {
        logLine(kTag, path + " is empty and cannot be written (" + opened.reason + ")");
        return inMemory(std::move(status));
    }
    logLine(kTag, "could not open " + path + ": " + opened.reason);
    // With no file there was no progress to lose.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) status.readable = false;
    return inMemory(std::move(status));
}

} // namespace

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

std::unique_ptr<PreferenceStore> openPreferenceFile(const std::string& path, PrefsPath origin,
                                                    DurableCopy copy) {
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
        if (origin == PrefsPath::given) return refuse(path, what, std::move(status));
        if (!keepAside(path, what, status)) {
            status.readable = false;
            return inMemory(std::move(status));
        }
    }

    Opened opened = openChecked(path, origin);
    if (opened.verdict == Verdict::foreign) return refuse(path, opened.reason, std::move(status));
    if (opened.verdict == Verdict::damaged) {
        opened.db.reset(); // the file must be closed before it is moved
        if (!keepAside(path, opened.reason, status)) {
            status.readable = false;
            return inMemory(std::move(status));
        }
        opened = openChecked(path, PrefsPath::gameFolder);
    }
    return storeOn(path, std::move(opened), std::move(status), std::move(copy));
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
