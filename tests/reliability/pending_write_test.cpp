// The whole game on a progress file whose writes fail for a while: another
// program holds its write lock. What the session set is not lost, the player
// is told that progress could not be saved and again when it is, the unlock's
// own message comes only once its flag is in the file, and a copy of the file
// alone holds everything once it has landed.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "../support/log_capture.h"
#include "game/save_notice.h"
#include "game_process.h"
#include "game_rig.h"
#include "state/catalogue.h"
#include "state/flag_stores.h"
#include "state/language.h"
#include "unlock/adsmanager.h"

namespace dressup::reliability {
namespace {

namespace fs = std::filesystem;

// Another program's connection to the file, holding its write lock while it lives.
class WriteLock {
  public:
    explicit WriteLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return held_; }
    void release() {
        if (db_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// The first locked Cass item, from the catalogue.
const CategoryInfo& cass() {
    return categoryInfo(CostumeCategory::Cass);
}
int lockedItem() {
    return cass().freeItems + 1;
}
std::string lockedKey() {
    return flagKey(FlagStore::Body, cass().flagOf(lockedItem()));
}

enum class Write { unlock, soundSwitch, reset };

struct Case {
    const char* name;
    const char* language;
    Write write; // made while the lock is held
};

const Case kCases[] = {
    {"Unlock", "kr", Write::unlock},
    {"UnlockInEnglish", "en", Write::unlock},
    {"SoundSwitch", "kr", Write::soundSwitch},
    {"ResetInEnglish", "en", Write::reset},
};

// The script line of the write, its key and what the file alone must then hold (-1: absent).
struct Expected {
    std::string script, key;
    std::int32_t value;
};

Expected expectedOf(Write write) {
    switch (write) {
    case Write::unlock:
        return {"call Adsmanager Checkopen " + std::to_string(cass().itemCodeOf(lockedItem())),
                lockedKey(), 1};
    case Write::soundSwitch:
        return {"call Soundmanager Backgroundon", "Soundback", 0};
    case Write::reset:
        break;
    }
    return {"call Test Delall", flagKey(FlagStore::Body, cass().flagOf(lockedItem() + 1)), -1};
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PendingWrite : public ::testing::TestWithParam<Case> {};

TEST_P(PendingWrite, NothingIsLostAndThePlayerIsToldBothWays) {
    const Case& c = GetParam();
    const testing::LogCapture log;
    const Folder folder;
    const std::string prefs = folder.file("prefs.sqlite3");
    {
        const auto before = openPreferenceFile(prefs);
        before->setString("Trans", c.language);
        before->setInt(expectedOf(Write::reset).key, 1);
    }
    GameRig game(prefs, 1);
    ASSERT_EQ(game.error(), "");
    ASSERT_EQ(game.run("frames 2\ncall Menu Titlepanelopen 2\ncall Menu Cospanelopen 12\n"), "");

    WriteLock lock(prefs);
    ASSERT_TRUE(lock.held());
    const Expected expected = expectedOf(c.write);
    const bool unlock = c.write == Write::unlock;
    ASSERT_EQ(game.run(expected.script + "\nframes 3\n"), "");
    // In the language of the moment: a reset forgets the language too.
    const std::string waiting = unlock ? inLanguage(Adsmanager::kUnsavedUnlockMessage,
                                                    Adsmanager::kUnsavedUnlockMessageEnglish)
                                       : savePendingMessage();
    EXPECT_EQ(panelText(game.world()), waiting);
    EXPECT_FALSE(game.store().isSaved(expected.key));
    // The session goes on with what it set.
    EXPECT_EQ(game.store().getInt(expected.key, -1), expected.value);
    if (unlock) {
        const std::string lockName = "CassLock" + std::to_string(lockedItem());
        EXPECT_FALSE(game.world().exists(game.world().findObject(lockName)));
    }
    // Retries while the lock is still held keep it waiting.
    ASSERT_EQ(game.run("wait 5\n"), "");
    EXPECT_EQ(panelText(game.world()), waiting);
    EXPECT_GT(game.store().pendingWrites(), 0u);

    lock.release();
    ASSERT_EQ(game.run("wait " + std::to_string(kRetrySeconds + 0.5) + "\n"), "");
    EXPECT_EQ(panelText(game.world()), saveLandedMessage());
    EXPECT_EQ(game.store().pendingWrites(), 0u);
    EXPECT_TRUE(game.store().status().writable);

    // The file alone, without SQLite's log beside it, holds the write.
    const std::string copy = folder.file("copy.sqlite3");
    fs::copy_file(prefs, copy);
    EXPECT_EQ(openPreferenceFile(copy)->getInt(expected.key, -1), expected.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingWrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dressup::reliability
