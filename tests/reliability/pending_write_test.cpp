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
#include "looks/look.h"
#include "platform/core/components.h"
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
    const std::string waiting = unlock ? say(game.world(), "unlock.unlocked-not-saved-yet")
                                       : savePendingMessage(game.world());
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
    EXPECT_EQ(panelText(game.world()), saveLandedMessage(game.world()));
    EXPECT_EQ(game.store().pendingWrites(), 0u);
    EXPECT_TRUE(game.store().status().writable);

    // The file alone, without SQLite's log beside it, holds the write.
    const std::string copy = folder.file("copy.sqlite3");
    fs::copy_file(prefs, copy);
    EXPECT_EQ(openPreferenceFile(copy)->getInt(expected.key, -1), expected.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingWrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Slot changes of My looks made while another program holds the write lock:
// each waits and is written again like the preferences, the panel shows what
// the file holds and says that the change waits, then that it landed, and the
// file holds it, whether it lands at a retry, with a later write or as the
// game closes.
enum class SlotChange { save, replace, erase };
enum class Lands { retry, laterWrite, closing };

struct SlotCase {
    const char* name;
    const char* language;
    SlotChange change;
    Lands lands;
};

const SlotCase kSlotCases[] = {
    {"SaveLandsAtARetry", "kr", SlotChange::save, Lands::retry},
    {"ReplaceLandsAtARetryInEnglish", "en", SlotChange::replace, Lands::retry},
    {"DeleteLandsAtARetry", "kr", SlotChange::erase, Lands::retry},
    {"SaveLandsWithTheNextWrite", "en", SlotChange::save, Lands::laterWrite},
    {"DeleteLandsAsTheGameCloses", "kr", SlotChange::erase, Lands::closing},
    {"ReplaceLandsAsTheGameCloses", "en", SlotChange::replace, Lands::closing},
};

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

class PendingSlotWrite : public ::testing::TestWithParam<SlotCase> {
  protected:
    std::string text(GameRig& game, const std::string& name) {
        const Text* t = game.world().componentOn<Text>(game.world().lookup(name));
        return t ? t->text.str() : "";
    }
    bool shown(GameRig& game, const std::string& name) {
        const Object* o = game.world().get(game.world().lookup(name));
        return o && o->activeInHierarchy();
    }
    std::string thumbHead(GameRig& game) {
        const Image* i = game.world().componentOn<Image>(
            game.world().lookup("Lookspanel/Lookscard/Lookslot3/Lookslot3Thumb/Head"));
        return i ? i->sprite.name() : "";
    }
    // The head of slot 3 in the file as the next start reads it; 0 when empty.
    int headOnDisk(const std::string& prefs) {
        const auto store = openPreferenceFile(prefs);
        const auto looks = openLookFile(prefs, *store);
        const auto slots = looks->slots();
        const auto it = slots.find(3);
        if (it == slots.end()) return 0;
        const auto look = readLook(it->second.look, 40).look;
        return look ? look->head : -1;
    }
};

TEST_P(PendingSlotWrite, NothingIsLostAndThePanelIsTrueToTheFile) {
    const SlotCase& c = GetParam();
    const Folder folder;
    const std::string prefs = folder.file("prefs.sqlite3");
    const bool en = std::string(c.language) == "en";
    openPreferenceFile(prefs)->setString("Trans", c.language);
    auto game = std::make_unique<GameRig>(prefs, 1);
    ASSERT_EQ(game->error(), "");
    ASSERT_EQ(game->run("frames 2\ncall Allcosclick Headopen 2\nframes 1\n"), "");
    if (c.change != SlotChange::save) {
        ASSERT_EQ(game->run("call Looks Looksave 3\nframes 1\n"), "");
    }
    const int before = c.change == SlotChange::save ? 0 : 2;
    const int after = c.change == SlotChange::erase ? 0 : 4;
    ASSERT_EQ(game->run("call Allcosclick Headopen 4\nframes 1\ncall Looks Lookspanelopen\n"), "");

    WriteLock lock(prefs);
    ASSERT_TRUE(lock.held());
    const std::string change = c.change == SlotChange::save      ? "call Looks Looksave 3"
                               : c.change == SlotChange::replace ? "call Looks Looksave 3\n"
                                                                   "call Looks Lookconfirmyes"
                                                                 : "call Looks Lookdelete 3\n"
                                                                   "call Looks Lookconfirmyes";
    ASSERT_EQ(game->run(change + "\nframes 3\n"), "");
    const bool erase = c.change == SlotChange::erase;
    const std::string waits = en ? std::string("Slot 3 is not ") + (erase ? "deleted" : "saved") +
                                       " yet\n(the game keeps trying)"
                                 : std::string("3번 칸") +
                                       (erase ? "을 아직 지우지" : "에 아직 저장하지") +
                                       " 못했어요\n(계속 다시 시도합니다)";
    EXPECT_EQ(panelText(game->world()), waits);
    EXPECT_TRUE(game->lookStore().slotWaits(3));
    // The slot shows the file's look, and says its change waits.
    EXPECT_EQ(shown(*game, "Lookslot3Load"), before != 0);
    EXPECT_EQ(thumbHead(*game), before ? "head/" + std::to_string(before) : "");
    EXPECT_EQ(text(*game, "Lookslot3Time"),
              en ? (erase ? "Waiting to be deleted" : "Waiting to be saved")
                 : (erase ? "지우기를 기다리는 중" : "저장을 기다리는 중"));
    EXPECT_EQ(headOnDisk(prefs), before);
    // Retries while the lock is held keep it waiting, and told.
    ASSERT_EQ(game->run("wait 5\n"), "");
    EXPECT_EQ(panelText(game->world()), waits);
    EXPECT_TRUE(game->lookStore().slotWaits(3));

    lock.release();
    if (c.lands == Lands::closing) {
        game.reset();
    } else {
        ASSERT_EQ(game->run(c.lands == Lands::retry
                                ? "wait " + std::to_string(kRetrySeconds + 0.5) + "\n"
                                : "call Soundmanager Backgroundon\nframes 1\n"),
                  "");
        const std::string landed = en ? (erase ? "Slot 3 deleted" : "Saved in slot 3")
                                      : (erase ? "3번 칸을 지웠어요" : "3번 칸에 저장했어요");
        EXPECT_EQ(panelText(game->world()), landed);
        EXPECT_FALSE(game->lookStore().slotWaits(3));
        EXPECT_EQ(game->store().pendingWrites(), 0u);
        EXPECT_EQ(shown(*game, "Lookslot3Load"), after != 0);
        EXPECT_EQ(thumbHead(*game), after ? "head/" + std::to_string(after) : "");
    }
    EXPECT_EQ(headOnDisk(prefs), after);
    // The file alone, without SQLite's log beside it, holds it too.
    game.reset();
    const std::string copy = folder.file("copy.sqlite3");
    fs::copy_file(prefs, copy);
    EXPECT_EQ(headOnDisk(copy), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingSlotWrite, ::testing::ValuesIn(kSlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dressup::reliability
