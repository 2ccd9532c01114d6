// The game started on progress files that are broken or cannot be written:
// nothing crashes, the player is told on the message panel when progress could
// not be read or will not be saved, a damaged file is kept aside with every byte
// (never deleted), and unlocking still works for the session.
//
// The read-only folder and the full disk are made in a mount table of their
// own (the tests run as root, whom file permissions do not stop); where the
// machine refuses one those cases are skipped.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "game_process.h"
#include "platform/store/preference_store.h"

namespace dressup::reliability {
namespace {

namespace fs = std::filesystem;

const std::string kUnreadable =
    "저장된 기록을 읽지 못해 새로 시작합니다\n(이전 파일은 보관했습니다)";
const std::string kUnsaved = "진행 상황이 저장되지 않습니다";
const std::string kUnsavedEnglish = "Progress will not be saved";
const std::string kNeither = "저장된 기록을 읽지 못했고, 진행 상황도 저장되지 않습니다";
const std::string kForeign = "지정한 파일은 이 게임의 기록이 아니라서 그대로 두었습니다\n"
                             "(진행 상황이 저장되지 않습니다)";

void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::string randomBytes(std::size_t size) {
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(generator());
    return bytes;
}

// A store as the game leaves it: the first Cass item unlocked, and enough other
// values to fill several pages.
void writeProgress(const std::string& path, const std::string& language = "kr") {
    {
        const auto store = openPreferenceFile(path);
        store->setInt("Body559", 1);
        store->setString("Trans", language);
    }
    std::string inserts = "BEGIN;";
    for (int n = 1000; n < 1400; ++n)
        inserts += "INSERT INTO prefs VALUES('Note" + std::to_string(n) + "', '" +
                   std::string(40, char('a' + n % 26)) + "');";
    runSql(path, inserts + "COMMIT;");
}

// The game's own file with page one's tree overwritten past the header.
void writeDamagedProgress(const std::string& path) {
    writeProgress(path);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    file << std::string(400, 'x');
}

void fillDisk(const fs::path& folder) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), std::streamsize(block.size()))) {
    }
}

struct Case {
    const char* name;
    void (*prepare)(const fs::path& shelf, const std::string& prefs); // in the own mounts if any
    bool ownMounts;
    const std::string* message; // null: nothing is said
    bool keptAside;             // the file is kept aside
    bool progressShown;         // the unlocked Cass item reads unlocked
    bool untouched = false;     // not the game's: every byte as it was, nothing beside it
};

const Case kCases[] = {
    {"ZeroByteFile", [](const fs::path&, const std::string& p) { std::ofstream{p}; }, false,
     nullptr, false, false},
    {"TruncatedDatabase",
     [](const fs::path&, const std::string& p) {
         writeProgress(p);
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     false, &kUnreadable, true, false},
    {"RandomBytes",
     [](const fs::path&, const std::string& p) { std::ofstream(p) << randomBytes(8192); }, false,
     &kForeign, false, false, true},
    {"DatabaseOfAnotherShape",
     [](const fs::path&, const std::string& p) {
         runSql(p, "CREATE TABLE scores(name TEXT, points INTEGER);"
                   "INSERT INTO scores VALUES('player', 10);");
     },
     false, &kForeign, false, false, true},
    {"AnotherProgramsDatabaseOfTheSameShape",
     [](const fs::path&, const std::string& p) {
         runSql(p, "PRAGMA application_id = 1234;"
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                   "INSERT INTO prefs VALUES('Body559', 1);");
     },
     false, &kForeign, false, false, true},
    {"GameFileWithATrigger",
     [](const fs::path&, const std::string& p) {
         writeProgress(p);
         runSql(p, "CREATE TRIGGER slow AFTER INSERT ON prefs BEGIN SELECT 1; END;");
     },
     false, &kUnreadable, true, false},
    {"Folder",
     [](const fs::path&, const std::string& p) {
         fs::create_directory(p);
         std::ofstream(fs::path(p) / "notes.txt") << "mine";
     },
     false, &kForeign, false, false, true},
    {"ReadOnlyFolder", [](const fs::path& shelf, const std::string&) { bindReadOnly(shelf); }, true,
     &kUnsavedEnglish, false, true},
    {"DamagedFileInAReadOnlyFolder",
     [](const fs::path& shelf, const std::string& p) {
         writeDamagedProgress(p);
         bindReadOnly(shelf);
     },
     true, &kNeither, false, false},
    // Links someone put where SQLite keeps its log and shared memory, pointing
    // out of the folder: never written through, the file read as it is.
    {"LinksAtItsSideFiles",
     [](const fs::path& shelf, const std::string& p) {
         writeProgress(p);
         for (const char* suffix : {"-wal", "-shm", "-journal"})
             fs::create_symlink(shelf.parent_path() / (std::string("outside") + suffix),
                                p + suffix);
     },
     false, &kUnsaved, false, true},
    {"FullDisk",
     [](const fs::path& shelf, const std::string& p) {
         mountTinyFileSystem(shelf, 256);
         writeProgress(p);
         fillDisk(shelf);
     },
     true, &kUnsaved, false, true},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// What a folder or file holds, to compare a kept copy with the original.
std::string contents(const fs::path& path) {
    if (!fs::is_directory(path)) return readFile(path);
    return "folder:" + readFile(path / "notes.txt");
}

class BrokenStore : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenStore, TellsThePlayerKeepsTheFileAndPlaysOn) {
    const Case& c = GetParam();
    const Folder folder;
    const fs::path shelf = folder.path() / "shelf";
    fs::create_directory(shelf);
    const std::string prefs = (shelf / "prefs.sqlite3").string();
    const std::string start = folder.file("start.json"), unlocked = folder.file("unlocked.json");
    const std::string script =
        folder.write("s.txt", "frames 2\nstate " + start +
                                  "\ncall Menu Titlepanelopen 2\ncall Menu Cospanelopen 12\n"
                                  "call Adsmanager Checkopen 1560\nstate " +
                                  unlocked + "\n");
    const std::vector<std::string> args{"--prefs", prefs, "--script", script};

    std::string before;
    GameResult result;
    if (c.ownMounts) {
        // The read-only cases keep progress from before the folder became read-only.
        if (std::string(c.name) == "ReadOnlyFolder") writeProgress(prefs, "en");
        const int code = inOwnMounts([&] {
            c.prepare(shelf, prefs);
            std::ofstream(folder.file("before")) << contents(prefs);
            runGame(args, folder.file("game.log"));
            // What the store holds afterwards, out of the mount table that goes with the child.
            for (const char* suffix : {"", "-wal"})
                if (fs::exists(prefs + suffix))
                    fs::copy_file(prefs + suffix,
                                  folder.file(std::string("after.sqlite3") + suffix));
        });
        if (code == -1) GTEST_SKIP() << "no mount table of its own on this machine";
        ASSERT_EQ(code, 0);
        before = readFile(folder.file("before"));
        result.output = readFile(folder.file("game.log"));
        result.exitCode = readState(unlocked).is_null() ? 1 : 0;
    } else {
        c.prepare(shelf, prefs);
        before = contents(prefs);
        result = runGame(args, folder.file("game.log"));
    }
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Sanitizer"), std::string::npos) << result.output;

    const nlohmann::json atStart = readState(start), after = readState(unlocked);
    const bool told = stateObject(atStart, "Custompanel").value("activeInHierarchy", false);
    EXPECT_EQ(told, c.message != nullptr) << result.output;
    if (c.message) {
        EXPECT_EQ(stateObject(atStart, "Custompaneltext").value("text", ""), *c.message);
    }

    const auto kept = keptCopies(prefs);
    ASSERT_EQ(kept.size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
        EXPECT_EQ(contents(kept.front()), before);
    }

    EXPECT_EQ(!stateObject(after, "CassLock1").value("activeInHierarchy", true), c.progressShown);
    EXPECT_FALSE(stateObject(after, "CassLock2").value("activeInHierarchy", true))
        << "unlocking goes on for the session";

    if (c.untouched) {
        EXPECT_EQ(contents(prefs), before);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(prefs + suffix)) << suffix;
    }
    if (std::string(c.name) == "FullDisk") {
        const std::string copy = folder.file("after.sqlite3");
        EXPECT_EQ(storeProblems(copy), "");
        EXPECT_EQ(openPreferenceFile(copy)->getInt("Body559", 0), 1);
    }
    if (std::string(c.name) == "LinksAtItsSideFiles") {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            EXPECT_FALSE(fs::exists(folder.path() / (std::string("outside") + suffix))) << suffix;
            EXPECT_TRUE(fs::is_symlink(prefs + suffix)) << "the link is left as it was";
        }
    }
    if (std::string(c.name) == "ReadOnlyFolder") {
        EXPECT_EQ(contents(prefs), before) << "nothing was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStore, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dressup::reliability
