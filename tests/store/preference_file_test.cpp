// The SQLite file store: what it keeps across runs, kills and other copies of
// the game, and where it lives.
#include "platform/store/preference_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace dressup {
namespace {

using test::LogCapture;
using test::TempFolder;

class PreferenceFile : public ::testing::Test {
  protected:
    LogCapture log_;
    TempFolder folder_;
    const std::string path_ = folder_.file("prefs.sqlite3");
};

TEST_F(PreferenceFile, KeepsEveryValueForTheNextRun) {
    {
        // The inner scope closes this store, so the one opened below can know the values only from
        // the file.
        auto store = openPreferenceFile(path_);
        store->setInt("Head3", 1);
        // A stored 0 is a value of its own and must come back as a key, not vanish as if it were
        // unset.
        store->setInt("Body800", 0);
        store->setString("Trans", "en");
        store->setString("Label", "한국어");
    }
    const auto store = openPreferenceFile(path_);
    EXPECT_EQ(store->snapshot(),
              (std::map<std::string, PrefValue>{
                  {"Body800", 0}, {"Head3", 1}, {"Label", "한국어"}, {"Trans", "en"}}));
    EXPECT_EQ(store->status().movedAsideTo, "");
    EXPECT_EQ(log_.all(), "");
}

TEST_F(PreferenceFile, ReadsDoNotCreateKeysInTheFile) {
    {
        auto store = openPreferenceFile(path_);
        // The defaults passed to these reads are answers for the caller only; storing them would
        // make the keys show up in the snapshot below.
        store->getInt("Move", 1);
        store->getString("Trans", "kr");
        store->hasKey("Gold");
    }
    EXPECT_TRUE(openPreferenceFile(path_)->snapshot().empty());
}

TEST_F(PreferenceFile, CreatesTheFoldersOfItsPath) {
    const auto nested = folder_.path() / "share" / "dressup" / "prefs.sqlite3";
    openPreferenceFile(nested.string())->setInt("Move", 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
    EXPECT_EQ(openPreferenceFile(nested.string())->getInt("Move", 1), 0);
}

TEST_F(PreferenceFile, TwoCopiesOnOneFileSeeEachOthersWrites) {
    const auto first = openPreferenceFile(path_);
    const auto second = openPreferenceFile(path_);
    first->setInt("Head3", 1);
    // Both stores stay open throughout, so each read has to notice what the other has committed
    // since.
    EXPECT_EQ(second->getInt("Head3", 0), 1);
    second->setString("Trans", "en");
    EXPECT_EQ(first->getString("Trans", "kr"), "en");
    // Overwrites a key the second store has already read, which would catch a value remembered
    // from that read.
    first->setInt("Head3", 0);
    EXPECT_EQ(second->getInt("Head3", 1), 0);
    second->deleteAll();
    EXPECT_FALSE(first->hasKey("Trans"));
    EXPECT_TRUE(first->snapshot().empty());
    EXPECT_TRUE(first->status().writable);
    EXPECT_TRUE(second->status().writable);
}

// Another connection's data_version moves with every commit that changed the file.
TEST_F(PreferenceFile, AValueSetAgainAsItIsWritesNothing) {
    const auto store = openPreferenceFile(path_);
    store->setInt("Move", 1);
    store->setString("Trans", "en");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    // Closes the connection even when a failed ASSERT leaves the test early.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> reader(raw, sqlite3_close);
    const auto version = [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA data_version", -1, &statement, nullptr);
        sqlite3_step(statement);
        const int v = sqlite3_column_int(statement, 0);
        // Ends the read. An open one could hold the store's next write in the log, as
        // file_alone_test.cpp shows.
        sqlite3_finalize(statement);
        return v;
    };
    const int before = version();
    store->setInt("Move", 1);
    store->setString("Trans", "en");
    EXPECT_EQ(version(), before);
    // Another value, or the same digits as the other kind, is a change.
    store->setString("Move", "1");
    EXPECT_NE(version(), before);
    const int after = version();
    store->setInt("Move", 0);
    EXPECT_NE(version(), after);
    EXPECT_EQ(openPreferenceFile(path_)->snapshot(),
              (std::map<std::string, PrefValue>{{"Move", 0}, {"Trans", "en"}}));
}

// A child sets values and reports each set on a pipe once it has returned; the
// parent kills it with SIGKILL at once, sometimes in the middle of the next set.
TEST_F(PreferenceFile, ASetSurvivesAKillRightAfterItReturns) {
    for (int round = 1; round <= 20; ++round) {
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        // Keeps the rounds apart: round 3 counts from 3001, so a 2002 left over from round 2 is
        // too low to pass its check.
        const std::int32_t base = round * 1000;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Leaves the parent with the only read end. Once that is closed, the child's write can
            // no longer succeed and its endless loop ends.
            close(channel[0]);
            auto store = openPreferenceFile(path_);
            store->setString("Round" + std::to_string(round), "라운드");
            for (std::int32_t done = 0;; ++done) {
                // The first pass only reports the text set above. From then on each byte follows a
                // setInt that has returned.
                if (done > 0) store->setInt("Counter", base + done);
                const char signal = 1;
                // _exit skips the exit handlers and destructors the child inherited, which would
                // otherwise act on the parent's test state and folder.
                if (write(channel[1], &signal, 1) != 1) _exit(1);
            }
        }
        // With this end still open in the parent, read would never see the end of the pipe and
        // would hang if the child died early.
        close(channel[1]);
        // Round 4 waits for 1 report, the text alone; round 3 waits for 4, the text and three
        // counter sets.
        const int wanted = 1 + round % 4; // the text set, then 0 to 3 counter sets
        char signal;
        int reported = 0;
        while (reported < wanted && read(channel[0], &signal, 1) == 1)
            ++reported;
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that it no longer holds the file when the store
        // is opened below.
        waitpid(child, &status, 0);
        close(channel[0]);
        ASSERT_EQ(reported, wanted) << "the child ended early in round " << round;

        const auto store = openPreferenceFile(path_);
        EXPECT_EQ(store->getString("Round" + std::to_string(round), ""), "라운드") << round;
        if (wanted > 1) {
            // A lower bound, because the child may finish more sets between its last counted
            // report and the kill. In round 3 the counter must be at least 3000 + 4 - 1 = 3003.
            EXPECT_GE(store->getInt("Counter", 0), base + wanted - 1) << round;
        }
        EXPECT_TRUE(store->status().readable) << round;
        EXPECT_EQ(store->status().movedAsideTo, "") << round;
    }
    EXPECT_EQ(test::filesStartingWith(folder_.path(), "prefs.sqlite3.damaged").size(), 0u);
}

class DefaultPath : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* value = std::getenv(name)) saved_[name] = value;
    }
    void TearDown() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            if (const auto it = saved_.find(name); it != saved_.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }

  private:
    std::map<std::string, std::string> saved_;
};

TEST_F(DefaultPath, FollowsXdgDataHomeOrFallsBackToHome) {
    struct Case {
        const char* dataHome; // null: unset
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME is followed; unset, empty and relative values all lead to the
    // folder under HOME.
    const Case cases[] = {
        {"/data/player", "/data/player/dressup/prefs.sqlite3"},
        {nullptr, "/home/player/.local/share/dressup/prefs.sqlite3"},
        {"", "/home/player/.local/share/dressup/prefs.sqlite3"},
        {"relative/data", "/home/player/.local/share/dressup/prefs.sqlite3"},
    };
    // Fixed so that the fallback paths do not depend on who runs the test.
    setenv("HOME", "/home/player", 1);
    for (const Case& c : cases) {
        if (c.dataHome)
            setenv("XDG_DATA_HOME", c.dataHome, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(defaultPreferencePath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

} // namespace
} // namespace dressup
