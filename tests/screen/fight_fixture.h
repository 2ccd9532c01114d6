#pragma once
// The real dress-up screen for tests: the scene "fight" from data/scenes with
// the built resources, on a fresh in-memory preference store (or a given one),
// woken and run for one frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "state/catalogue.h"

namespace dressup::testing {

class FightTest : public ::testing::Test {
  protected:
    void SetUp() override { start(); }

    // The options of a test world that starts in "fight".
    static GameOptions fightOptions();
    // Loads "fight" into a new game on the given store (a fresh one if null),
    // without an advertising service, and runs its first frame.
    void start(std::unique_ptr<PreferenceStore> store = nullptr,
               const GameOptions& options = fightOptions(), HostKind host = HostKind::none);
    // The same with the game's simulated advertising service, run until it has started.
    void startWithAds(std::unique_ptr<PreferenceStore> store = nullptr);
    // Runs frames until `done` holds, for at most `seconds`; whether it held.
    bool runUntil(const std::function<bool()>& done, float seconds);

    // Calls a public operation of the first component of the type, as a script.
    void call(const std::string& type, const std::string& op);
    void call(const std::string& type, const std::string& op, std::int32_t arg);
    void call(const std::string& type, const std::string& op, const std::string& arg);
    // Taps the centre of an object's rect, as a player would (it must be active).
    void tapObject(const std::string& name);
    // Opens a category's panel as its tab does, from anywhere in title panel 2.
    void openCategory(const CategoryInfo& c);

    bool active(const std::string& name) const { return tw->active(name); }
    bool activeSelf(const std::string& name) const;
    // The sprite an object shows through its SpriteRenderer or Image ("" if none).
    std::string sprite(const std::string& name) const;
    std::string text(const std::string& name) const;
    Vec3 position(const std::string& name) const;
    // Which elements of a list of objects are active in the hierarchy, or
    // switched on themselves (whatever their parents), by number.
    std::vector<int> activeOf(const std::string& stem, int from, int to) const;
    std::vector<int> switchedOn(const std::string& stem, int from, int to) const;
    // The scene's number of back hairs (the category's count is the scene's).
    int backHairCount() const;

    // The languages the screen speaks, when not the game's; they outlive the world.
    const LanguageTexts* texts = nullptr;
    std::unique_ptr<TestWorld> tw;
    // The game's advertising service once startWithAds() has started it.
    SimulatedAdService* ads = nullptr;
};

// "<Category>Button<n>" and "<Category>Lock<n>".
std::string buttonName(CostumeCategory c, int item);
std::string lockName(CostumeCategory c, int item);
// The sprite names of an item's thumbnail and of what it dresses.
std::string thumbName(CostumeCategory c, int item);

} // namespace dressup::testing
