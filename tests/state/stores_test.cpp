// The stores of saved state: defaults that are read but never written, values
// that go straight to the preference store, Gold as text of any length, and the
// find-or-create accessor across scene changes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "../support/log_capture.h"
#include "../support/test_world.h"
#include "state/stores.h"

namespace dressup {
namespace {

using testing::LogCapture;
using testing::TestWorld;

// Checks the stores from both ends: a value set through a store is read back raw from the
// preference store, and text or numbers planted there are read through the store. The Stores tests
// start from a scene holding only a camera, so the first Instance() call there has to create its
// carrier object. The typed tests repeat the accessor checks for six classes, loading their own
// scenes. The closing tests build worlds by hand, or none, because they are about which world
// Instance() answers for.
const char* kEmptyScene = R"({"objects": [{"name": "Main Camera"}]})";

class Stores : public ::testing::Test {
  protected:
    // load() answers with an empty string on success. A fatal failure here makes GoogleTest skip
    // the test body, so no test runs on a half-loaded scene.
    void SetUp() override { ASSERT_EQ(tw.load(kEmptyScene), ""); }
    PreferenceStore& prefs() { return *tw.store; }
    // GoogleTest builds a new fixture for each test, so keys written by one test are not there for
    // the next. The checks for defaults and for an empty snapshot depend on that.
    TestWorld tw;
};

TEST_F(Stores, SettingsReadTheirDefaultsWithoutWritingThem) {
    DataController& s = DataController::Instance();
    EXPECT_EQ(s.Move(), 1);
    EXPECT_EQ(s.Sticker(), 1);
    EXPECT_EQ(s.Trans(), "kr");
    EXPECT_EQ(s.Soundback(), 1);
    EXPECT_EQ(s.Soundeffect(), 1);
    EXPECT_EQ(s.Gold(), 0);
    EXPECT_EQ(s.Timedate(), "no");
    for (const char* key :
         {"Move", "Sticker", "Trans", "Soundback", "Soundeffect", "Gold", "Timedate"})
        EXPECT_FALSE(prefs().hasKey(key)) << key;
}

TEST_F(Stores, SettingsGoStraightToTheirKeys) {
    DataController& s = DataController::Instance();
    s.setMove(0);
    s.setSticker(7);
    s.setTrans("en");
    s.setSoundback(0);
    s.setSoundeffect(-3);
    s.setTimedate("2024-01-01");
    // The fallback 9 is none of the numbers set above, so a key that was never written would show
    // as 9 and not pass for a stored 0.
    EXPECT_EQ(prefs().getInt("Move", 9), 0);
    EXPECT_EQ(prefs().getInt("Sticker", 9), 7);
    EXPECT_EQ(prefs().getString("Trans", ""), "en");
    EXPECT_EQ(prefs().getInt("Soundback", 9), 0);
    EXPECT_EQ(prefs().getInt("Soundeffect", 9), -3);
    EXPECT_EQ(prefs().getString("Timedate", ""), "2024-01-01");
    EXPECT_EQ(s.Sticker(), 7);
    EXPECT_EQ(s.Soundeffect(), -3);
    // The keys are cleared behind the controller's back. Getting 1 and "kr" again shows that the
    // getters read the store on each call and keep no copy of 7 or "en".
    prefs().deleteAll();
    EXPECT_EQ(s.Sticker(), 1);
    EXPECT_EQ(s.Trans(), "kr");
}

TEST_F(Stores, GoldRoundTripsAsDecimalText) {
    DataController& s = DataController::Instance();
    // The first two values, of 30 and 20 digits, do not fit in 64 bits, so a detour through a
    // built-in integer would change them.
    for (const char* text : {"123456789012345678901234567890", "-98765432109876543210", "0"}) {
        s.setGold(mpz_class(text));
        EXPECT_EQ(prefs().getString("Gold", ""), text);
        EXPECT_EQ(s.Gold(), mpz_class(text)) << text;
    }
}

TEST_F(Stores, GoldReadsTheTextItCanParse) {
    struct Case {
        const char* stored;
        const char* value;
    };
    // Outer white space, a plus sign and leading zeros are accepted on reading, though setGold
    // writes plain digits: " 42 " reads as 42.
    for (const Case& c : {Case{" 42 ", "42"}, {"+17", "17"}, {"\t-5\n", "-5"}, {"007", "7"}}) {
        prefs().setString("Gold", c.stored);
        EXPECT_EQ(DataController::Instance().Gold(), mpz_class(c.value)) << c.stored;
    }
}

TEST_F(Stores, GoldThatIsNotADecimalIntegerReadsZeroAndStays) {
    // Handing the text straight to GMP would not be enough: its parser ignores inner white space,
    // so "12 34" would become 1234. The last entry holds digits of another script, which do not
    // count as decimal here.
    for (const char* text : {"", "abc", "12 34", "1e5", "--3", "+", "0x10", "12a", "١٢"}) {
        prefs().setString("Gold", text);
        // Made after the planting and anew for each text, so the single expected line belongs to
        // this one read.
        LogCapture log;
        EXPECT_EQ(DataController::Instance().Gold(), 0) << text;
        EXPECT_EQ(log.lines.size(), 1u) << text;
        // With "?" as the fallback, a stored empty string can be told from a key that was removed.
        EXPECT_EQ(prefs().getString("Gold", "?"), text);
    }
}

TEST_F(Stores, ReadingEveryFlagWritesNothing) {
    for (int n = 1; n <= 160; ++n) {
        Datahead::Instance().flag(n);
        Databack::Instance().flag(n);
        Datasticker::Instance().flag(n);
    }
    for (int n = 1; n <= 800; ++n)
        Databody::Instance().flag(n);
    Datacharacter& saved = Datacharacter::Instance();
    // Only the reads matter; the sum is dropped.
    std::ignore =
        saved.Character1() + saved.Head1() + saved.Body1() + saved.Back1() + saved.Sticker1();
    EXPECT_TRUE(prefs().snapshot().empty());
    EXPECT_FALSE(prefs().hasKey("Head1"));
    EXPECT_FALSE(prefs().hasKey("Body800"));
}

TEST_F(Stores, FlagsLiveUnderStemAndNumber) {
    Databody::Instance().setFlag(559, 1);
    Datahead::Instance().setFlag(160, 2);
    Databack::Instance().setFlag(104, 1);
    // The free functions and the store classes are mixed on purpose: Sticker41 is written by
    // writeFlag and read by the class, Body559 the other way round.
    writeFlag(FlagStore::Sticker, 41, -1);
    EXPECT_EQ(prefs().getInt("Body559", 0), 1);
    EXPECT_EQ(prefs().getInt("Head160", 0), 2);
    EXPECT_EQ(prefs().getInt("Back104", 0), 1);
    EXPECT_EQ(prefs().getInt("Sticker41", 0), -1);
    EXPECT_EQ(readFlag(FlagStore::Body, 559), 1);
    EXPECT_EQ(readFlag(FlagStore::Head, 160), 2);
    EXPECT_EQ(Datasticker::Instance().flag(41), -1);
    // Nothing has been stored for these three, so they show the defaults, which depend on the
    // number: Body changes from 0 at 776 to 1 at 777.
    EXPECT_EQ(readFlag(FlagStore::Head, 40), 1);
    EXPECT_EQ(readFlag(FlagStore::Body, 776), 0);
    EXPECT_EQ(readFlag(FlagStore::Body, 777), 1);
}

TEST_F(Stores, FlagNumbersOutsideTheStoreReadZeroAndWriteNothing) {
    struct Case {
        FlagStore store;
        int n;
    };
    // The cases sit just past the ends, such as Head 0 and 161 or Body 801, while None refuses
    // even number 1.
    for (const Case& c : {Case{FlagStore::Head, 0},
                          {FlagStore::Head, 161},
                          {FlagStore::Body, -1},
                          {FlagStore::Body, 801},
                          {FlagStore::Back, 161},
                          {FlagStore::Sticker, 1000},
                          {FlagStore::None, 1}}) {
        LogCapture log;
        EXPECT_EQ(readFlag(c.store, c.n), 0);
        writeFlag(c.store, c.n, 1);
        // One line for the refused read and one for the refused write.
        EXPECT_EQ(log.lines.size(), 2u) << c.n;
    }
    LogCapture log;
    EXPECT_EQ(Datahead::Instance().flag(0), 0);
    Databody::Instance().setFlag(801, 1);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(prefs().snapshot().empty());
}

TEST_F(Stores, SharedKeysAreOneValueSeenByBothStores) {
    struct Case {
        FlagStore store;
        const char* key;
        std::int32_t (Datacharacter::*get)() const;
        void (Datacharacter::*set)(std::int32_t);
    };
    Datacharacter& saved = Datacharacter::Instance();
    for (const Case& c :
         {Case{FlagStore::Head, "Head1", &Datacharacter::Head1, &Datacharacter::setHead1},
          {FlagStore::Body, "Body1", &Datacharacter::Body1, &Datacharacter::setBody1},
          {FlagStore::Back, "Back1", &Datacharacter::Back1, &Datacharacter::setBack1},
          {FlagStore::Sticker, "Sticker1", &Datacharacter::Sticker1,
           &Datacharacter::setSticker1}}) {
        // The same absent key reads as 1 through the flag store and 0 through Datacharacter, since
        // each applies its own default.
        EXPECT_EQ(readFlag(c.store, 1), 1) << c.key;
        EXPECT_EQ((saved.*c.get)(), 0) << c.key;
        // Writing 1 must store it even though the flag already read as 1: only then does the
        // Datacharacter side go from 0 to 1.
        writeFlag(c.store, 1, 1);
        EXPECT_EQ((saved.*c.get)(), 1) << c.key;
        (saved.*c.set)(5);
        EXPECT_EQ(readFlag(c.store, 1), 5) << c.key;
        EXPECT_EQ(prefs().getInt(c.key, 0), 5);
    }
}

TEST_F(Stores, AnOutfitIsSavedOnlyWhenCharacter1IsExactly1) {
    Datacharacter& saved = Datacharacter::Instance();
    EXPECT_EQ(saved.Character1(), 0);
    // A 2 comes back as 2 and is not folded into 1, so a caller can still tell the two apart.
    saved.setCharacter1(2);
    EXPECT_EQ(saved.Character1(), 2);
    saved.setCharacter1(1);
    EXPECT_EQ(saved.Character1(), 1);
    EXPECT_EQ(prefs().getInt("Character1", 0), 1);
}

// --- the find-or-create accessor, alike for all six stores -------------------------

template <class T> class Accessor : public ::testing::Test {
  protected:
    static std::string name() { return std::string(T::kObjectName); }
    // Counts by object name, not by component, so it tells whether the accessor made a carrier of
    // its own.
    int objectsNamed(const std::string& n) const {
        int count = 0;
        for (ObjectRef r : tw.world->allObjects())
            if (tw.world->get(r)->name() == n) ++count;
        return count;
    }
    TestWorld tw;
};
using StoreTypes =
    ::testing::Types<DataController, Datahead, Databody, Databack, Datasticker, Datacharacter>;
TYPED_TEST_SUITE(Accessor, StoreTypes);

TYPED_TEST(Accessor, CreatesOneObjectNamedAfterTheClass) {
    ASSERT_EQ(this->tw.load(kEmptyScene), "");
    TypeParam& first = TypeParam::Instance();
    EXPECT_EQ(&TypeParam::Instance(), &first);
    EXPECT_EQ(first.object().name(), this->name());
    EXPECT_EQ(this->objectsNamed(this->name()), 1);
}

TYPED_TEST(Accessor, FindsTheSceneComponentOnAnActiveObject) {
    // The raw strings break off inside the quotes of "type" so that the class name can be spliced
    // in. The inactive object comes first, so taking the first match would find the wrong one.
    const std::string scene = R"({"objects": [
        {"name": "Asleep", "active": false, "components": [{"type": ")" +
                              this->name() + R"("}]},
        {"name": "Keeper", "components": [{"type": ")" +
                              this->name() + R"("}]}]})";
    ASSERT_EQ(this->tw.load(scene), "");
    TypeParam& found = TypeParam::Instance();
    EXPECT_EQ(found.object().name(), "Keeper");
    EXPECT_EQ(this->objectsNamed(this->name()), 0);
}

TYPED_TEST(Accessor, ADestroyedCarrierIsReplaced) {
    ASSERT_EQ(this->tw.load(kEmptyScene), "");
    // Keeps the handle and not the component reference, which must not be used once its object is
    // destroyed.
    const ObjectRef first = TypeParam::Instance().objectRef();
    this->tw.world->destroy(first);
    this->tw.frames();
    EXPECT_FALSE(this->tw.world->exists(first));
    const ObjectRef second = TypeParam::Instance().objectRef();
    EXPECT_NE(second, first);
    EXPECT_EQ(this->tw.world->get(second)->name(), this->name());
}

TEST(AccessorAcrossScenes, ANewSceneSeesTheSameValues) {
    TestWorld tw;
    ASSERT_EQ(tw.load(kEmptyScene, "first"), "");
    DataController::Instance().setTrans("en");
    DataController::Instance().setSticker(7);
    const ObjectRef created = DataController::Instance().objectRef();

    ASSERT_EQ(tw.load(R"({"objects": [{"name": "Settings",
                            "components": [{"type": "DataController"}]}]})",
                      "second"),
              "");
    // The first carrier went with its scene, so the values read below can only have come from the
    // preference store.
    EXPECT_FALSE(tw.world->exists(created));
    DataController& held = DataController::Instance();
    EXPECT_EQ(held.object().name(), "Settings");
    EXPECT_EQ(held.Trans(), "en");
    EXPECT_EQ(held.Sticker(), 7);

    // The first scene has no DataController, so going back forces a new carrier. The reference
    // held from the second scene must not be used after this.
    tw.world->requestScene("first");
    tw.frames();
    DataController& fresh = DataController::Instance();
    EXPECT_EQ(fresh.object().name(), "DataController");
    EXPECT_EQ(fresh.Trans(), "en");
    EXPECT_EQ(fresh.Sticker(), 7);
}

TEST(AccessorAcrossScenes, EachWorldGetsItsOwnStore) {
    TestWorld a;
    ASSERT_EQ(a.load(kEmptyScene), "");
    DataController::Instance().setSticker(3);
    {
        TestWorld b;
        ASSERT_EQ(b.load(kEmptyScene), "");
        // While b lives it is the current world with its own preferences, so the 3 set in a is not
        // seen and the default 1 is read.
        EXPECT_EQ(DataController::Instance().Sticker(), 1);
        EXPECT_EQ(&DataController::Instance().world(), b.world);
    }
    // The end of the block destroyed b, which makes a current again with its value untouched.
    EXPECT_EQ(DataController::Instance().Sticker(), 3);
}

TEST(AccessorWithoutWorld, StillAnswersAndSaysSo) {
    LogCapture log;
    // Also needs the worlds of earlier tests in the same process to have cleared the current one
    // when they went.
    EXPECT_EQ(World::current(), nullptr);
    EXPECT_EQ(DataController::Instance().Trans(), "kr");
    Datahead::Instance().setFlag(41, 1);
    EXPECT_EQ(Datahead::Instance().flag(41), 1);
    EXPECT_FALSE(log.lines.empty());
}

} // namespace
} // namespace dressup
