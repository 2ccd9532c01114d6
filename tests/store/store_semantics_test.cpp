// What every PreferenceStore does, checked on the memory store and on a real
// SQLite file alike.
#include "platform/store/preference_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace dressup {
namespace {

using test::LogCapture;
using test::TempFolder;

// Picks the backend under test. Every TEST_P below runs once for each value, so an expectation has
// to hold for both stores.
enum class Kind { memory, file };

class StoreSemantics : public ::testing::TestWithParam<Kind> {
  protected:
    // The store is made in the initialiser list from the test parameter. The file case needs
    // folder_ to exist already, which the member order below provides.
    StoreSemantics()
        : store_(GetParam() == Kind::memory ? makeMemoryStore()
                                            : openPreferenceFile(folder_.file("prefs.sqlite3"))) {}

    // Declaration order matters. The log sink is in place before the store opens, and destruction
    // runs backwards: the store goes first, then its folder, then the capture.
    LogCapture log_;
    TempFolder folder_;
    std::unique_ptr<PreferenceStore> store_;
};

TEST_P(StoreSemantics, AbsentKeysReadTheirDefaultsAndStayAbsent) {
    EXPECT_EQ(store_->getInt("Move", 1), 1);
    EXPECT_EQ(store_->getInt("Head7", 0), 0);
    EXPECT_EQ(store_->getString("Trans", "kr"), "kr");
    EXPECT_EQ(store_->getString("Timedate", "no"), "no");
    // Checked after the reads, so a get that wrote its default back would show up here as a
    // present key.
    for (const char* key : {"Move", "Head7", "Trans", "Timedate"})
        EXPECT_FALSE(store_->hasKey(key)) << key;
    EXPECT_TRUE(store_->snapshot().empty());
    const StoreStatus status = store_->status();
    EXPECT_TRUE(status.readable);
    EXPECT_TRUE(status.writable);
    EXPECT_EQ(status.movedAsideTo, "");
    // Opening a fresh store and reading absent keys must log nothing under the "store" tag, for a
    // new file as well as for memory.
    EXPECT_EQ(log_.all(), "");
}

TEST_P(StoreSemantics, ValuesComeBackUnchanged) {
    // Each entry aims at one way of losing data: the ends of the 32-bit range, zero and empty text
    // that could pass for "absent", a 30-digit number that must stay text, UTF-8, and quotes or
    // SQL in both keys and values.
    const std::map<std::string, PrefValue> values = {
        {"Lowest", INT32_MIN},
        {"Highest", INT32_MAX},
        {"Zero", 0},
        {"Trans", std::string("en")},
        {"Empty", std::string()},
        {"Label", std::string("잠금해제 되었습니다!")},
        {"Gold", std::string("-123456789012345678901234567890")},
        {"Quoted", std::string("it's \"x\"'); DROP TABLE prefs; --")},
        {"키 with space", std::string("한국어")},
        {"O'Brien\"; DELETE FROM prefs; --", 42},
    };
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<std::int32_t>(&value))
            store_->setInt(key, *number);
        else
            store_->setString(key, std::get<std::string>(value));
    }
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(store_->hasKey(key)) << key;
        // The defaults 7 and "fallback" occur nowhere in the table, so a lost value cannot pass as
        // a stored one.
        if (const auto* number = std::get_if<std::int32_t>(&value))
            EXPECT_EQ(store_->getInt(key, 7), *number) << key;
        else
            EXPECT_EQ(store_->getString(key, "fallback"), std::get<std::string>(value)) << key;
    }
    // Comparing the whole map also catches extra keys, altered keys and a changed kind, which the
    // reads by key above would miss.
    EXPECT_EQ(store_->snapshot(), values);
}

TEST_P(StoreSemantics, ReadingTheOtherKindGivesTheDefault) {
    store_->setInt("Trans", 5);
    // Text that looks like a number is not converted: "1" read as an int gives the default 7, not
    // 1.
    store_->setString("Move", "1");
    EXPECT_EQ(store_->getString("Trans", "kr"), "kr");
    EXPECT_EQ(store_->getInt("Move", 7), 7);
    EXPECT_TRUE(store_->hasKey("Trans"));
    EXPECT_TRUE(store_->hasKey("Move"));

    // A later set of the other kind replaces the value and its kind.
    store_->setString("Trans", "en");
    EXPECT_EQ(store_->getString("Trans", "kr"), "en");
    EXPECT_EQ(store_->getInt("Trans", -1), -1);
}

TEST_P(StoreSemantics, KeysAreCaseSensitive) {
    store_->setInt("Move", 0);
    // The stored 0 differs from the default 1, so a lookup that ignored case would return 0 and
    // fail.
    EXPECT_EQ(store_->getInt("move", 1), 1);
    EXPECT_FALSE(store_->hasKey("MOVE"));
}

TEST_P(StoreSemantics, DeleteAllRemovesEveryKeyAndTheStoreGoesOn) {
    store_->setInt("Head3", 1);
    store_->setString("Trans", "en");
    store_->deleteAll();
    EXPECT_FALSE(store_->hasKey("Head3"));
    EXPECT_EQ(store_->getString("Trans", "kr"), "kr");
    EXPECT_TRUE(store_->snapshot().empty());

    store_->setInt("Sticker", 7);
    // An exact match shows that the store accepts writes after the wipe and that Head3 and Trans
    // do not return with the next write.
    EXPECT_EQ(store_->snapshot(), (std::map<std::string, PrefValue>{{"Sticker", 7}}));
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreSemantics, ::testing::Values(Kind::memory, Kind::file),
                         [](const auto& info) {
                             return info.param == Kind::memory ? "Memory" : "File";
                         });

} // namespace
} // namespace dressup
