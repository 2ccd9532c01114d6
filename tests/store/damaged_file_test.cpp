// Files that are no usable store: kept aside under a new name, never deleted,
// and the game goes on with a fresh store.
#include "platform/store/preference_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <random>
#include <regex>
#include <sqlite3.h>

namespace dressup {
namespace {

using test::LogCapture;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// Goes through a plain SQLite connection, past the store and its checks. A failed ASSERT leaves
// only this helper, so the calling test carries on.
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The fixed seed gives the same bytes on every run, so a failing case can be repeated. Each call
// starts the generator afresh: a shorter result is the beginning of a longer one.
std::string randomBytes(std::size_t size) {
    std::mt19937 generator(20240611);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(generator());
    return bytes;
}

// A store as the game leaves it, with enough values to fill many pages.
std::string goodStoreBytes(const TempFolder& folder) {
    const std::string path = folder.file("good.sqlite3");
    // The store is a temporary that closes at the end of this statement, before runSql opens its
    // own connection to the file.
    openPreferenceFile(path)->setInt("Head1", 1);
    std::string inserts = "BEGIN;";
    // The values alone take 800 * 40 = 32000 bytes, so the file reaches well past the block from
    // 12288 to 16383 that StoreWithAScrambledPage overwrites. One transaction around the inserts
    // spares a commit per row.
    for (int n = 1; n <= 800; ++n)
        inserts += "INSERT INTO prefs VALUES('Body" + std::to_string(n) + "', '" +
                   std::string(40, char('a' + n % 26)) + "');";
    runSql(path, inserts + "COMMIT;");
    return readFile(path);
}

// The name ends up in the test's name, so it must be unique and hold only letters, digits or
// underscores. The lambdas capture nothing, which lets them convert to the plain function pointer.
struct DamagedCase {
    const char* name;
    // Puts the damaged thing at `path`; `folder` is free for scratch files.
    void (*make)(const std::string& path, const TempFolder& folder);
    bool games =
        false; // carries the game's mark, so it is the game's even when named by the player
};

// The game's own file, with `sql` run on it afterwards by someone else.
void gameFileWith(const std::string& path, const std::string& sql) {
    // Opening the store first gives the file the game's tables and mark; what sql changes comes on
    // top of those.
    openPreferenceFile(path)->setInt("Head1", 1);
    runSql(path, sql);
}

const DamagedCase kDamagedCases[] = {
    {"RandomBytes",
     [](const std::string& path, const TempFolder&) { writeFile(path, randomBytes(8192)); }},
    {"TextFile",
     [](const std::string& path, const TempFolder&) { writeFile(path, "Move=1\nTrans=kr\n"); }},
    {"HeaderOnly",
     [](const std::string& path, const TempFolder& folder) {
         // SQLite's database header is 100 bytes long and includes the application id. The mark
         // therefore survives although every table is gone, and the case counts as the game's.
         writeFile(path, goodStoreBytes(folder).substr(0, 100));
     },
     true},
    {"FirstHalfOfAStore",
     [](const std::string& path, const TempFolder& folder) {
         const std::string bytes = goodStoreBytes(folder);
         // The header with the mark is kept, but the pages it refers to in the second half are
         // missing.
         writeFile(path, bytes.substr(0, bytes.size() / 2));
     },
     true},
    {"StoreWithAScrambledPage",
     [](const std::string& path, const TempFolder& folder) {
         std::string bytes = goodStoreBytes(folder);
         // Overwrites the fourth block of 4096 bytes, 12288 to 16383. The header in the first
         // block stays intact, so the damage shows only when the content further in is checked.
         bytes.replace(4096 * 3, 4096, randomBytes(4096));
         writeFile(path, bytes);
     },
     true},
    // A schema that is not exactly the game's: whatever it adds could fail or
    // slow every write.
    {"GameFileWithATrigger",
     [](const std::string& path, const TempFolder&) {
         gameFileWith(path, "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN SELECT 1; END;");
     },
     true},
    {"GameFileWithAConstraint",
     [](const std::string& path, const TempFolder&) {
         // Column names and key stay the same, but the CHECK would refuse a plain setInt of 1.
         // Dropping the table does not touch the mark, which lives in the file header.
         gameFileWith(path, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                            "value CHECK(value < 1)) WITHOUT ROWID;");
     },
     true},
    {"GameFileWithAnIndex",
     [](const std::string& path, const TempFolder&) {
         gameFileWith(path, "CREATE INDEX byValue ON prefs(value);");
     },
     true},
    {"GameFileWithAView",
     [](const std::string& path, const TempFolder&) {
         gameFileWith(path, "CREATE VIEW flags AS SELECT * FROM prefs;");
     },
     true},
    {"GameFileWithAnotherTable",
     [](const std::string& path, const TempFolder&) {
         gameFileWith(path, "CREATE TABLE notes(text);");
     },
     true},
    {"AnotherProgramsMarkOnTheGamesShape",
     [](const std::string& path, const TempFolder&) {
         // The table has the right shape, but a different mark outweighs it. A file of the game's
         // shape with no mark at all is accepted instead, as file_alone_test.cpp shows.
         runSql(path, "PRAGMA application_id = 1234; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT "
                      "NULL, value) WITHOUT ROWID;");
     }},
    {"AnotherProgramsDatabase",
     [](const std::string& path, const TempFolder&) {
         runSql(path, "CREATE TABLE scores(name TEXT, points INTEGER);"
                      "INSERT INTO scores VALUES('player', 10);");
     }},
    {"PrefsTableOfAnotherShape",
     [](const std::string& path, const TempFolder&) {
         // The table name alone must not pass for the game's: the columns differ and no mark is
         // set.
         runSql(path, "CREATE TABLE prefs(name TEXT, data BLOB, kind INTEGER);"
                      "INSERT INTO prefs VALUES('Move', x'01', 1);");
     }},
    {"Folder",
     [](const std::string& path, const TempFolder&) {
         // A folder cannot be opened as a database, and moving it aside must take the file inside
         // along.
         std::filesystem::create_directory(path);
         writeFile(std::filesystem::path(path) / "notes.txt", "mine");
     }},
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {
  protected:
    LogCapture log_;
    TempFolder folder_;
    // Must stay declared after folder_, because members are initialized in declaration order and
    // this one calls folder_.
    const std::string path_ = folder_.file("prefs.sqlite3");
};

// A copy of what `path` holds, to compare the kept file with.
std::string contents(const std::string& path) {
    if (!std::filesystem::is_directory(path)) return readFile(path);
    // The prefix keeps a folder from comparing equal to a plain file with the same text.
    return "folder:" + readFile(std::filesystem::path(path) / "notes.txt");
}

TEST_P(DamagedFile, IsMovedAsideAndAFreshStoreIsUsed) {
    GetParam().make(path_, folder_);
    const std::string before = contents(path_);

    const auto store = openPreferenceFile(path_);
    const StoreStatus status = store->status();
    // The two flags speak of different files: readable tells that the old content could not be
    // used, writable that the fresh store in its place works.
    EXPECT_FALSE(status.readable);
    EXPECT_TRUE(status.writable);
    // The dots of the path are escaped to match only themselves. After ".damaged-" come eight
    // digits, a dash and six digits, the date and time stamp.
    EXPECT_TRUE(std::regex_match(status.movedAsideTo,
                                 std::regex(std::regex_replace(path_, std::regex("\\."), "\\.") +
                                            "\\.damaged-\\d{8}-\\d{6}")))
        << status.movedAsideTo;
    EXPECT_EQ(contents(status.movedAsideTo), before);
    EXPECT_EQ(log_.count("is not a usable store"), 1) << log_.all();
    EXPECT_EQ(log_.count("moved it to " + status.movedAsideTo), 1) << log_.all();

    EXPECT_TRUE(store->snapshot().empty());
    store->setInt("Move", 0);
    // The first store is still open here, so the value has to be in the file already and not wait
    // for closing.
    const auto reopened = openPreferenceFile(path_);
    EXPECT_EQ(reopened->getInt("Move", 1), 0);
    EXPECT_EQ(reopened->status().movedAsideTo, "");
    EXPECT_TRUE(reopened->status().readable);
}

// Named with --prefs: only a file that shows it is the game's is moved aside;
// anything else is someone else's and stays exactly as it was.
TEST_P(DamagedFile, NamedByThePlayerIsMovedAsideOnlyWhenItIsTheGames) {
    GetParam().make(path_, folder_);
    const std::string before = contents(path_);

    const auto store = openPreferenceFile(path_, PrefsPath::given);
    const StoreStatus status = store->status();
    // Exactly one of the two holds for each case: the file is foreign and stays, or it is the
    // game's and is moved aside.
    EXPECT_EQ(status.foreign, !GetParam().games);
    EXPECT_EQ(status.movedAsideTo.empty(), !GetParam().games);
    if (!GetParam().games) {
        EXPECT_FALSE(status.writable);
        EXPECT_EQ(contents(path_), before);
        // SQLite puts files with these suffixes beside a database it works on, so even the look
        // that decides whose file it is must leave none behind.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(path_ + suffix)) << suffix;
        EXPECT_EQ(log_.count("is not this game's progress file"), 1) << log_.all();
        store->setInt("Move", 0);
        EXPECT_EQ(store->getInt("Move", 1), 0) << "the session goes on in memory";
        // Checked again after the set, since a store that works in memory could still write
        // through to the foreign file.
        EXPECT_EQ(contents(path_), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

class UnusualFile : public ::testing::Test {
  protected:
    LogCapture log_;
    TempFolder folder_;
    const std::string path_ = folder_.file("prefs.sqlite3");
};

TEST_F(UnusualFile, AZeroByteFileIsAFreshStore) {
    // SQLite takes an empty file for an empty database, so this is no damage: nothing is moved and
    // readable stays true.
    writeFile(path_, "");
    const auto store = openPreferenceFile(path_);
    EXPECT_TRUE(store->status().readable);
    EXPECT_TRUE(store->status().writable);
    EXPECT_EQ(store->status().movedAsideTo, "");
    store->setString("Trans", "en");
    EXPECT_EQ(openPreferenceFile(path_)->getString("Trans", "kr"), "en");
}

TEST_F(UnusualFile, JournalFilesGoAlongWithTheDamagedFile) {
    writeFile(path_, randomBytes(4096));
    // SQLite finds these files by the database's name. Left behind, they would sit beside the
    // fresh store as if they were its own.
    writeFile(path_ + "-journal", "journal bytes");
    writeFile(path_ + "-wal", "wal bytes");
    // The store closes at the end of this statement, so the check for "-wal" below does not meet a
    // log still in use.
    const std::string movedTo = openPreferenceFile(path_)->status().movedAsideTo;
    ASSERT_NE(movedTo, "");
    EXPECT_EQ(readFile(movedTo + "-journal"), "journal bytes");
    EXPECT_EQ(readFile(movedTo + "-wal"), "wal bytes");
    EXPECT_FALSE(std::filesystem::exists(path_ + "-wal"));
}

TEST_F(UnusualFile, ASecondDamagedFileGetsAnotherName) {
    // Both opens usually fall within one second, where a name made from the time alone would be
    // the same twice and the second file could replace the first.
    writeFile(path_, "first");
    const std::string first = openPreferenceFile(path_)->status().movedAsideTo;
    writeFile(path_, "second");
    const std::string second = openPreferenceFile(path_)->status().movedAsideTo;
    ASSERT_NE(first, "");
    ASSERT_NE(second, "");
    EXPECT_NE(first, second);
    EXPECT_EQ(readFile(first), "first");
    EXPECT_EQ(readFile(second), "second");
}

TEST_F(UnusualFile, ALinkWithTheKeptNameIsLeftAndAnotherNameTaken) {
    // Links at every name the kept copy could take in the next seconds, the
    // first one and the one a second damaged file would take.
    namespace fs = std::filesystem;
    const fs::path outside = folder_.file("outside");
    std::vector<std::string> links;
    // Covers the current second and the two after it, so the open below meets a link as long as it
    // comes within that time.
    for (std::time_t t = std::time(nullptr), end = t + 3; t < end; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const std::string name = path_ + ".damaged-" + stamp;
        // The target does not exist, so the link dangles. A check that follows links, as
        // fs::exists does, would report the name as free.
        fs::create_symlink(outside, name);
        links.push_back(name);
    }
    writeFile(path_, "damaged");
    const std::string movedTo = openPreferenceFile(path_)->status().movedAsideTo;
    ASSERT_NE(movedTo, "");
    EXPECT_EQ(readFile(movedTo), "damaged");
    EXPECT_FALSE(fs::exists(outside)) << "nothing was moved through a link";
    for (const std::string& link : links) {
        EXPECT_NE(movedTo, link);
        // read_symlink throws if the name is no longer a link, so a link replaced by a file fails
        // the test as well.
        EXPECT_EQ(fs::read_symlink(link), outside) << "the link is left as it was";
    }
}

TEST_F(UnusualFile, NumbersTooLargeForAnIntReadAsTheDefault) {
    openPreferenceFile(path_)->setInt("Gold", 1);
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits; 0.5 would become 0 if truncated.
    // The default of -1 tells a refused value from either.
    runSql(path_, "UPDATE prefs SET value = 4294967296 WHERE key = 'Gold';"
                  "INSERT INTO prefs VALUES('Half', 0.5);");
    const auto store = openPreferenceFile(path_);
    EXPECT_EQ(store->getInt("Gold", -1), -1);
    EXPECT_EQ(store->getInt("Half", -1), -1);
    EXPECT_TRUE(store->snapshot().empty());
}

} // namespace
} // namespace dressup
