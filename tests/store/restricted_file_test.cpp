// Stores that cannot be written: a read-only folder, a folder that cannot be
// moved, a full disk, a path that cannot be made. The game keeps running, the
// log says why, and the session goes on from memory.
//
// The mount cases run in a child with its own mount table (root ignores file
// permissions, so a read-only bind mount or a tiny tmpfs is the honest way).
// Where the machine refuses that they are skipped; check them by hand with
//   unshare -m sh -c 'mount --bind D D && mount -o remount,bind,ro D && dressup --prefs
//   D/prefs.sqlite3'
// and the log should show "for reading only" with progress still shown.
#include "platform/store/preference_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

namespace dressup {
namespace {

using test::LogCapture;
using test::Problems;
using test::TempFolder;

class RestrictedFile : public ::testing::Test {
  protected:
    void expectInChild(const std::function<void(Problems&)>& body) {
        const auto problems = test::inOwnMounts(body);
        if (!problems) GTEST_SKIP() << "no private mount table on this machine";
        for (const auto& problem : *problems)
            ADD_FAILURE() << problem;
    }

    LogCapture log_;
    TempFolder folder_;
    const std::filesystem::path shelf_ = folder_.path() / "shelf";
    const std::string path_ = (shelf_ / "prefs.sqlite3").string();
};

TEST_F(RestrictedFile, AReadOnlyFolderStillReadsProgress) {
    std::filesystem::create_directory(shelf_);
    {
        auto store = openPreferenceFile(path_);
        store->setInt("Head3", 1);
        store->setString("Trans", "en");
    }
    expectInChild([this](Problems& problems) {
        test::bindReadOnly(shelf_);
        LogCapture log;
        auto store = openPreferenceFile(path_);
        CHILD_EXPECT(problems, store->status().readable);
        CHILD_EXPECT(problems, !store->status().writable);
        CHILD_EXPECT(problems, store->status().movedAsideTo.empty());
        CHILD_EXPECT(problems, log.count("for reading only") == 1);
        CHILD_EXPECT(problems, store->getInt("Head3", 0) == 1);
        CHILD_EXPECT(problems, store->getString("Trans", "kr") == "en");

        // Unlocking still works for this session, and the log is not flooded.
        for (int n = 1; n <= 250; ++n)
            store->setInt("Head" + std::to_string(n + 3), 1);
        CHILD_EXPECT(problems, store->getInt("Head4", 0) == 1);
        CHILD_EXPECT(problems, store->snapshot().size() == 252);
        CHILD_EXPECT(problems, log.count("could not save") == 3);

        store->deleteAll();
        CHILD_EXPECT(problems, !store->hasKey("Head3"));
        CHILD_EXPECT(problems, store->getString("Trans", "kr") == "kr");
        store->setInt("Move", 0);
        CHILD_EXPECT(problems,
                     store->snapshot() == (std::map<std::string, PrefValue>{{"Move", 0}}));
    });
    const auto store = openPreferenceFile(path_);
    EXPECT_EQ(store->snapshot(), (std::map<std::string, PrefValue>{{"Head3", 1}, {"Trans", "en"}}));
}

TEST_F(RestrictedFile, ADamagedFileInAReadOnlyFolderIsLeftAlone) {
    std::filesystem::create_directory(shelf_);
    test::writeFile(path_, "not a database, but somebody's");
    expectInChild([this](Problems& problems) {
        test::bindReadOnly(shelf_);
        LogCapture log;
        auto store = openPreferenceFile(path_);
        CHILD_EXPECT(problems, !store->status().readable);
        CHILD_EXPECT(problems, !store->status().writable);
        CHILD_EXPECT(problems, store->status().movedAsideTo.empty());
        CHILD_EXPECT(problems, log.count("could not move") == 1);
        CHILD_EXPECT(problems, log.count("in memory only") == 1);
        store->setInt("Head3", 1);
        CHILD_EXPECT(problems, store->getInt("Head3", 0) == 1);
    });
    EXPECT_EQ(test::readFile(path_), "not a database, but somebody's");
}

TEST_F(RestrictedFile, AFolderThatCannotBeMovedIsKeptAndMemoryIsUsed) {
    std::filesystem::create_directories(path_);
    expectInChild([this](Problems& problems) {
        test::bindOnItself(path_); // a mount point cannot be renamed
        LogCapture log;
        auto store = openPreferenceFile(path_);
        CHILD_EXPECT(problems, !store->status().readable);
        CHILD_EXPECT(problems, !store->status().writable);
        CHILD_EXPECT(problems, log.count("it is a folder") == 1);
        CHILD_EXPECT(problems, log.count("in memory only") == 1);
        store->setString("Trans", "en");
        CHILD_EXPECT(problems, store->getString("Trans", "kr") == "en");
    });
    EXPECT_TRUE(std::filesystem::is_directory(path_));
}

TEST_F(RestrictedFile, AFullDiskKeepsWhatWasSavedAndTheSessionGoesOn) {
    std::filesystem::create_directory(shelf_);
    expectInChild([this](Problems& problems) {
        test::mountTinyFileSystem(shelf_, 192);
        LogCapture log;
        const std::string big(8 * 1024, 'x');
        int saved = 0;
        // Room held back, to give back once the disk is full.
        test::writeFile(shelf_ / "spare", std::string(48 * 1024, 's'));
        {
            auto store = openPreferenceFile(path_);
            store->setInt("Head1", 1);
            while (store->status().writable && saved < 100)
                store->setString("Big" + std::to_string(++saved), big);
            const std::string refused = "Big" + std::to_string(saved);
            CHILD_EXPECT(problems, !store->status().writable);
            CHILD_EXPECT(problems, log.count("could not save \"" + refused) == 1);
            // The value the disk refused waits and still counts for this session.
            CHILD_EXPECT(problems, !store->isSaved(refused) && store->pendingWrites() == 1);
            CHILD_EXPECT(problems, store->getString(refused, "") == big);
            store->setInt("Head2", 1);
            CHILD_EXPECT(problems, store->getInt("Head2", 0) == 1);
            // Room comes back: the next try writes everything that waited.
            std::filesystem::remove(shelf_ / "spare");
            store->retryPendingWrites();
            CHILD_EXPECT(problems, store->pendingWrites() == 0 && store->status().writable);
        }
        CHILD_EXPECT(problems, saved > 1 && saved < 100);
        const auto reopened = openPreferenceFile(path_);
        CHILD_EXPECT(problems, reopened->status().readable);
        CHILD_EXPECT(problems, reopened->getInt("Head1", 0) == 1);
        CHILD_EXPECT(problems, reopened->getInt("Head2", 0) == 1);
        CHILD_EXPECT(problems, reopened->getString("Big" + std::to_string(saved), "") == big);
    });
}

TEST_F(RestrictedFile, APathThatCannotBeMadeLeavesAMemoryStore) {
    test::writeFile(shelf_, "a file where the folder should be");
    const auto store = openPreferenceFile(path_);
    EXPECT_TRUE(store->status().readable); // there was no progress to lose
    EXPECT_FALSE(store->status().writable);
    EXPECT_EQ(log_.count("could not open " + path_), 1) << log_.all();
    store->setInt("Move", 0);
    EXPECT_EQ(store->getInt("Move", 1), 0);
    EXPECT_EQ(test::readFile(shelf_), "a file where the folder should be");
}

} // namespace
} // namespace dressup
