// The 32 named pools of inactive copies.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/test_world.h"
#include "stickers/pooling.h"

namespace dressup {
namespace {

using testing::TestWorld;

std::vector<std::string> namesOf(const World& world, const std::vector<ObjectRef>& refs) {
    std::vector<std::string> names;
    // A reference to a deleted object yields "(gone)", so a failed comparison prints a readable
    // list.
    for (ObjectRef r : refs)
        names.push_back(world.get(r) ? world.get(r)->name() : "(gone)");
    return names;
}

TEST(Pooling, EachCallAppendsOneInactiveCopyOfEveryTemplateInOrder) {
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Pools", "components": [{"type": "Pooling", "Hiteffectob": ["Spark", "Ring", "Dust"]}]}
    ], "templates": [
        {"name": "Spark", "position": [1, 2]}, {"name": "Ring"},
        {"name": "Dust", "children": [{"name": "Speck"}]}
    ]})"),
              "");
    Pooling& pools = *tw.component<Pooling>("Pools");
    // The routine is called by name, as scene data would do it, and an empty result means success.
    // Two calls on three templates give six entries, so indexes 3 to 5 are the second round.
    ASSERT_EQ(tw.world->call(pools, "Hiteffectgo", nullptr, nullptr), "");
    ASSERT_EQ(tw.world->call(pools, "Hiteffectgo", nullptr, nullptr), "");
    const std::vector<ObjectRef>& list = pools.list(0);
    EXPECT_EQ(namesOf(*tw.world, list),
              (std::vector<std::string>{"Spark", "Ring", "Dust", "Spark", "Ring", "Dust"}));
    for (ObjectRef r : list) {
        const Object& copy = *tw.world->get(r);
        EXPECT_FALSE(copy.isTemplate());
        EXPECT_FALSE(copy.activeSelf());
        EXPECT_TRUE(copy.parent().empty());
    }
    EXPECT_EQ(std::count(list.begin(), list.end(), list[0]), 1) << "every copy is new";
    // Index 3 is the second "Spark", which keeps its template's position; index 2 is the first
    // "Dust", which must bring its child along.
    EXPECT_EQ(tw.world->worldPosition(list[3]), (Vec3{1, 2, 0}));
    EXPECT_EQ(tw.world->findChild(list[2], "Speck").empty(), false);
}

TEST(Pooling, RegistersThePairAndRoutineOfEveryStemUnderItsExactName) {
    TestWorld tw;
    const TypeInfo* type = tw.registry.find("Pooling");
    ASSERT_NE(type, nullptr);
    // These names are looked up as exact text, and their capitals are not uniform, as in
    // "JemShadowob" and "Custompanelob". Tidying a stem would break the lookup.
    for (const char* name : {"Hiteffectob", "Hiteffectlist", "Leveluplist", "Upskilllist",
                             "JemShadowob", "Arrowshadowlist", "Custompanelob"})
        EXPECT_NE(type->field(name), nullptr) << name;
    for (const char* name : {"Hiteffectgo", "GhostShadowgo", "Dieeffect2go", "Arrowshadowgo"})
        EXPECT_NE(type->operation(name), nullptr) << name;
}

TEST(Pooling, EveryRoutineFillsOnlyItsOwnPool) {
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [{"name": "Pools", "components": [{"type": "Pooling"}]}],
                          "templates": [{"name": "Piece"}]})"),
              "");
    Pooling& pools = *tw.component<Pooling>("Pools");
    // All pools share one template, so a copy in the wrong pool can be recognised only by the list
    // it lands in.
    for (std::size_t i = 0; i < kPoolCount; ++i)
        pools.templates(i) = {tw.find("Piece")};
    for (std::size_t i = 0; i < kPoolCount; ++i) {
        const std::string stem(kPoolStems[i]);
        ASSERT_EQ(tw.world->call(pools, stem + "go", nullptr, nullptr), "") << stem;
        // After step i, pools 0 to i hold one copy and the rest none. At i = 2, for example, lists
        // 0, 1 and 2 have size 1. This catches a routine that fills a later pool as well as one
        // that adds again to an earlier one.
        for (std::size_t j = 0; j < kPoolCount; ++j)
            ASSERT_EQ(pools.list(j).size(), j <= i ? 1u : 0u) << stem << " and " << kPoolStems[j];
    }
}

TEST(Pooling, EmptyOrMissingTemplatesAddNothing) {
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [{"name": "Pools", "components": [{"type": "Pooling"}]},
                                      {"name": "Gone"}]})"),
              "");
    Pooling& pools = *tw.component<Pooling>("Pools");
    pools.go<0>();
    EXPECT_TRUE(pools.list(0).empty());
    // The list keeps its reference after the object is destroyed, so the routine has to skip a
    // template that no longer exists.
    pools.templates(1) = {tw.find("Gone")};
    tw.world->destroy(tw.find("Gone"));
    tw.frames();
    pools.go<1>();
    EXPECT_TRUE(pools.list(1).empty());
}

} // namespace
} // namespace dressup
