// The store on a file that lasts only through a copy (a page's file system is
// memory; its copy is the browser's storage): a set is pending until a copy
// that started after it has answered, one copy runs at a time, and a refused
// copy is a failed write. The looks, in the same file, start a copy with
// every change that landed in it.
#include "../support/log_capture.h"
#include "looks/look_store.h"
#include "platform/store/preference_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace dressup {
namespace {

using test::LogCapture;
using test::TempFolder;

class DurableCopyTest : public ::testing::Test {
  protected:
    // Copies wait here until the test answers them, first one first.
    DurableCopy copy() {
        return [this](std::function<void(bool)> done) { copies_.push_back(std::move(done)); };
    }
    void answer(bool landed) {
        ASSERT_FALSE(copies_.empty()) << "no copy was started";
        auto done = std::move(copies_.front());
        copies_.pop_front();
        done(landed);
    }
    // What a fresh store on the file alone reads (the page's next visit).
    std::int32_t inFile(const std::string& key) {
        return openPreferenceFile(path_)->getInt(key, -1);
    }

    LogCapture log_;
    TempFolder folder_;
    const std::string path_ = folder_.file("prefs.sqlite3");
    std::deque<std::function<void(bool)>> copies_;
    std::unique_ptr<PreferenceStore> store_ =
        openPreferenceFile(path_, PrefsPath::gameFolder, copy());
};

TEST_F(DurableCopyTest, ASetLandsOnlyOnceItsCopyHoldsIt) {
    store_->setInt("Head41", 1);
    EXPECT_EQ(store_->getInt("Head41", 0), 1);
    EXPECT_FALSE(store_->isSaved("Head41"));
    EXPECT_EQ(store_->pendingWrites(), 1u);
    // On its way, not failed.
    EXPECT_TRUE(store_->status().writable);
    EXPECT_EQ(inFile("Head41"), 1) << "the file had it before its copy";
    answer(true);
    EXPECT_TRUE(store_->isSaved("Head41"));
    EXPECT_EQ(store_->pendingWrites(), 0u);
    EXPECT_TRUE(copies_.empty());
}

TEST_F(DurableCopyTest, SetsMadeDuringACopyGoInTheNextOne) {
    store_->setInt("Head41", 1);
    store_->setInt("Body7", 1);
    store_->setInt("Head41", 2);
    ASSERT_EQ(copies_.size(), 1u) << "one copy at a time";
    answer(true);
    // The first copy started with Head41 at 1 and before Body7.
    EXPECT_FALSE(store_->isSaved("Head41"));
    EXPECT_FALSE(store_->isSaved("Body7"));
    ASSERT_EQ(copies_.size(), 1u) << "the next copy starts as the first answers";
    answer(true);
    EXPECT_TRUE(store_->isSaved("Head41"));
    EXPECT_TRUE(store_->isSaved("Body7"));
    EXPECT_EQ(inFile("Head41"), 2);
}

TEST_F(DurableCopyTest, ARefusedCopyIsAFailedWriteTriedAgain) {
    store_->setInt("Head41", 1);
    answer(false);
    EXPECT_FALSE(store_->status().writable);
    EXPECT_FALSE(store_->isSaved("Head41"));
    EXPECT_EQ(store_->getInt("Head41", 0), 1);
    EXPECT_EQ(log_.count("durable copy"), 1) << log_.all();
    store_->retryPendingWrites();
    answer(true);
    EXPECT_TRUE(store_->isSaved("Head41"));
    EXPECT_TRUE(store_->status().writable);
    EXPECT_EQ(log_.count("saved what had waited"), 1) << log_.all();
}

TEST_F(DurableCopyTest, AResetDuringACopyLandsWithTheNext) {
    store_->setInt("Head41", 1);
    answer(true);
    store_->setInt("Body7", 1);
    store_->deleteAll();
    answer(true); // held Body7, not the reset
    EXPECT_FALSE(store_->hasKey("Head41"));
    EXPECT_EQ(store_->pendingWrites(), 1u);
    answer(true);
    EXPECT_EQ(store_->pendingWrites(), 0u);
    EXPECT_EQ(inFile("Head41"), -1);
}

TEST_F(DurableCopyTest, ACopyAnsweringAfterTheStoreHasClosedChangesNothing) {
    store_->setInt("Head41", 1);
    store_.reset();
    EXPECT_EQ(log_.count("on their way"), 1) << log_.all();
    while (!copies_.empty())
        answer(true);
    EXPECT_EQ(inFile("Head41"), 1);
}

TEST_F(DurableCopyTest, EveryLookChangeThatLandedStartsACopy) {
    const auto looks = openLookFile(path_, *store_, copy());
    // A slot change is the preference store's to write and copy: it waits
    // until its copy holds it.
    const auto inFile = [&](SlotWrite write) { return write != SlotWrite::sessionOnly; };
    const struct {
        const char* what;
        std::function<bool()> change;
    } changes[] = {
        {"keep the look", [&] { return looks->keep("look a"); }},
        {"save a slot",
         [&] {
             return inFile(looks->saveSlot(2, {"look b", 7}));
         }},
        {"delete a slot", [&] { return inFile(looks->deleteSlot(2)); }},
        {"erase every look", [&] { return looks->eraseAll(); }},
    };
    for (const auto& c : changes) {
        ASSERT_TRUE(c.change()) << c.what;
        EXPECT_EQ(copies_.size(), 1u) << c.what;
        answer(true);
        EXPECT_FALSE(looks->slotWaits(2)) << c.what;
    }
    const dressup::testing::LogCapture told;
    looks->keep("look c");
    answer(false);
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_NE(told.lines[0].find("refused the looks' last change"), std::string::npos)
        << told.lines[0];
}

} // namespace
} // namespace dressup
