// What the file holds on its own: every confirmed write without SQLite's log
// beside it, the game's mark, and values too long for the game left alone.
#include "platform/store/preference_store.h"
#include "platform/store/store_schema.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace dressup {
namespace {

using test::LogCapture;
using test::TempFolder;

class FileAlone : public ::testing::Test {
  protected:
    // A copy of the progress file without anything beside it, as a backup takes it.
    std::unique_ptr<PreferenceStore> copyAlone() {
        const std::string copy = folder_.file("copy" + std::to_string(++copies_) + ".sqlite3");
        std::filesystem::copy_file(path_, copy);
        return openPreferenceFile(copy);
    }

    sqlite3* connect() {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        return db;
    }

    LogCapture log_;
    TempFolder folder_;
    const std::string path_ = folder_.file("prefs.sqlite3");
    int copies_ = 0;
};

TEST_F(FileAlone, HoldsEveryConfirmedWrite) {
    const auto store = openPreferenceFile(path_);
    for (int n = 1; n <= 10; ++n) {
        store->setInt("Body" + std::to_string(n), 1);
        ASSERT_TRUE(store->isSaved("Body" + std::to_string(n)));
        const auto copy = copyAlone();
        for (int m = 1; m <= n; ++m)
            ASSERT_EQ(copy->getInt("Body" + std::to_string(m), 0), 1) << m << " of " << n;
    }
    store->deleteAll();
    EXPECT_TRUE(copyAlone()->snapshot().empty());
}

// Another copy of the game in the middle of a read keeps the write in the log;
// it counts as saved only once it is in the file itself.
TEST_F(FileAlone, AWriteHeldInTheLogByAReaderIsNotConfirmedUntilItLands) {
    const auto store = openPreferenceFile(path_);
    store->setInt("Head1", 1);
    sqlite3* reader = connect();
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    store->setInt("Head2", 1);
    EXPECT_FALSE(store->isSaved("Head2"));
    EXPECT_EQ(store->pendingWrites(), 1u);
    EXPECT_EQ(store->getInt("Head2", 0), 1);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    store->retryPendingWrites();
    EXPECT_TRUE(store->isSaved("Head2"));
    EXPECT_EQ(copyAlone()->getInt("Head2", 0), 1);
}

// Quitting while another program holds the lock: what waited gets one last
// write that outwaits a short lock, and is named in the log as lost when the
// lock outlasts even that.
TEST_F(FileAlone, WhatWaitsAtClosingIsWrittenOnceMoreOrToldLost) {
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "the lock goes" : "the lock stays");
        const std::string key = released ? "Body560" : "Body561";
        auto store = openPreferenceFile(path_);
        sqlite3* other = connect();
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store->setInt(key, 1);
        ASSERT_FALSE(store->isSaved(key));
        std::thread release;
        if (released)
            release = std::thread([other] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            });
        store.reset();
        if (release.joinable())
            release.join();
        else
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(copyAlone()->getInt(key, 0), released ? 1 : 0);
        EXPECT_EQ(log_.count("never saved, lost: " + key), released ? 0 : 1) << log_.all();
    }
}

TEST_F(FileAlone, AFileFromBeforeTheMarkIsTheGamesAndGetsIt) {
    sqlite3* db = connect();
    ASSERT_EQ(sqlite3_exec(
                  db,
                  (std::string(kGameTables[0].create) + "; INSERT INTO prefs VALUES('Head3', 1);")
                      .c_str(),
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        const auto store = openPreferenceFile(path_, PrefsPath::given);
        EXPECT_FALSE(store->status().foreign);
        EXPECT_EQ(store->getInt("Head3", 0), 1);
    }
    db = connect();
    std::string id;
    sqlite3_exec(
        db, "PRAGMA application_id",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &id, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(id, std::to_string(kApplicationId));
}

// Put there by another program: a value too long for the game reads as absent
// and stays exactly as it is while the game writes beside it.
TEST_F(FileAlone, ValuesTooLongReadAsAbsentAndAreLeftAlone) {
    openPreferenceFile(path_)->setInt("Move", 1);
    sqlite3* db = connect();
    const std::string longest(kLongestValue, '7');
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('Body88', printf('%.*c', 10000000, '1'));"
                           "INSERT INTO prefs VALUES('Gold', printf('%.*c', 65537, '9'));"
                           "INSERT INTO prefs VALUES('Picture', zeroblob(10000000));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const auto store = openPreferenceFile(path_);
    store->setString("Timedate", longest);
    EXPECT_EQ(store->getString("Timedate", ""), longest) << "the bound itself is a value";
    for (const char* key : {"Body88", "Gold", "Picture"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store->getInt(key, -1), -1);
        EXPECT_EQ(store->getString(key, "none"), "none");
        EXPECT_FALSE(store->hasKey(key));
        EXPECT_FALSE(store->snapshot().contains(key));
    }
    store->setInt("Body87", 1);
    db = connect();
    std::string lengths;
    sqlite3_exec(
        db,
        "SELECT group_concat(length(CAST(value AS BLOB)), ',') FROM prefs "
        "WHERE key IN ('Body88', 'Gold', 'Picture') ORDER BY key",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &lengths, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(lengths, "10000000,65537,10000000");
}

} // namespace
} // namespace dressup
