// The traits the build lists beside the pictures: every head has a skin tone
// and a hair colour, every back hair a hair colour, and the tones cover light
// and deep skin among the free heads and the locked ones alike.
#include "res_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace dressup::arttest {
namespace {

struct Trait {
    std::string option;
    int r = 0, g = 0, b = 0;
};

// name -> axis -> trait, read from res/traits/<group>.txt.
std::map<std::string, std::map<std::string, Trait>> readTraits(const std::string& group) {
    std::map<std::string, std::map<std::string, Trait>> out;
    std::ifstream in(resPath("traits/" + group + ".txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, axis, option, colour;
        words >> name >> axis >> option >> colour;
        if (colour.size() != 7 || colour[0] != '#') continue;
        Trait t{option};
        std::sscanf(colour.c_str(), "#%2x%2x%2x", &t.r, &t.g, &t.b);
        out[name][axis] = t;
    }
    return out;
}

TEST(Traits, EveryHeadHasAToneAndAHairColourAndEveryBackHairAHairColour) {
    const auto heads = readTraits("head");
    const auto backs = readTraits("hairback");
    const struct {
        const decltype(heads)* table;
        const char* prefix;
        int count;
        std::set<std::string> axes;
    } cases[] = {{&heads, "head", 160, {"hair", "skin"}}, {&backs, "hairback", 40, {"hair"}}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.table->size(), size_t(c.count)) << c.prefix;
        for (int n = 1; n <= c.count; ++n) {
            const std::string name = std::string(c.prefix) + "/" + std::to_string(n);
            const auto it = c.table->find(name);
            ASSERT_NE(it, c.table->end()) << name << " is not listed";
            for (const auto& axis : c.axes)
                EXPECT_TRUE(it->second.count(axis)) << name << " has no " << axis;
        }
    }
}

TEST(Traits, SkinTonesRangeFromLightToDeepAmongFreeAndLockedHeads) {
    const auto heads = readTraits("head");
    // Free heads are 1..40, the rest are unlocked by the player.
    std::set<std::string> tones, free, locked, deepFree, deepLocked;
    for (int n = 1; n <= 160; ++n) {
        const auto& skin = heads.at("head/" + std::to_string(n)).at("skin");
        const bool deep = 0.2126 * skin.r + 0.7152 * skin.g + 0.0722 * skin.b < 150;
        tones.insert(skin.option);
        (n <= 40 ? free : locked).insert(skin.option);
        if (deep) (n <= 40 ? deepFree : deepLocked).insert(skin.option);
    }
    EXPECT_GE(tones.size(), 6u);
    EXPECT_EQ(free, tones) << "some tone is only found among locked heads";
    EXPECT_EQ(locked, tones);
    EXPECT_GE(deepFree.size(), 2u);
    EXPECT_GE(deepLocked.size(), 2u);
}

} // namespace
} // namespace dressup::arttest
