/*
 * Runs the game's "fight" scene in a test world and lets tests act on it as a player or a scene
 * event would, then read what the screen shows. A test first calls start() or startWithAds(),
 * which replace the world in tw; the other methods work on that world. Actions go in through
 * call() and tapObject(), frames are run by the test or by runUntil(), and the readers look
 * objects up by name. The free functions at the end build the names of a category's buttons, locks
 * and thumbnails.
 */
#include "fight_fixture.h"

#include "dressup/allcosclick.h"
#include "platform/core/components.h"
#include "platform/store/preference_store_memory.h"

namespace dressup::testing {

GameOptions FightTest::fightOptions() {
    // Returned by value, so a test can change its copy, such as the folder for pictures, before it
    // starts.
    GameOptions options = testGameOptions();
    options.scene = "fight";
    return options;
}

// Without a store the world gets a new one in memory, so nothing carries over from an earlier
// start. Advertising is off here, and ads stays null.
void FightTest::start(std::unique_ptr<PreferenceStore> store, const GameOptions& options,
                      HostKind host) {
    tw.reset(); // the old world ends before the new one becomes current
    ads = nullptr;
    tw =
        std::make_unique<TestWorld>(store ? std::move(store) : makeMemoryStore(),
                                    GameParts{.advertising = false, .texts = texts}, options, host);
    tw->frames(1);
}

void FightTest::startWithAds(std::unique_ptr<PreferenceStore> store) {
    tw.reset();
    tw = std::make_unique<TestWorld>(store ? std::move(store) : makeMemoryStore(),
                                     GameParts{.texts = texts}, fightOptions());
    // Borrowed from the game: the pointer ends with this world, and the next start replaces or
    // clears it.
    ads = &tw->game->ads();
    tw->frames(1);
    tw->wait(1); // the service has started and the banner shows
}

bool FightTest::runUntil(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each frame and once more after the last: 3 seconds give at
    // most 180 frames and 181 tests. If it holds already, no frame is run.
    for (int frame = 0; frame < int(seconds * 60); ++frame) {
        if (done()) return true;
        tw->frames(1);
    }
    return done();
}

void FightTest::call(const std::string& type, const std::string& op) {
    Component* c = tw->world->findComponent(type);
    ASSERT_NE(c, nullptr) << type;
    // An empty answer means that the call worked; any other text is shown in the failure. The two
    // null pointers say that the operation gets neither a string nor a number.
    EXPECT_EQ(tw->world->call(*c, op, nullptr, nullptr), "");
}

void FightTest::call(const std::string& type, const std::string& op, std::int32_t arg) {
    Component* c = tw->world->findComponent(type);
    ASSERT_NE(c, nullptr) << type;
    EXPECT_EQ(tw->world->call(*c, op, nullptr, &arg), "");
}

void FightTest::call(const std::string& type, const std::string& op, const std::string& arg) {
    Component* c = tw->world->findComponent(type);
    ASSERT_NE(c, nullptr) << type;
    EXPECT_EQ(tw->world->call(*c, op, &arg, nullptr), "");
}

void FightTest::tapObject(const std::string& name) {
    ASSERT_TRUE(active(name)) << name << " is not shown";
    // The tap lands on the middle of the object's screen area, as a finger would, so a panel lying
    // over that point can keep it from the object.
    const Rect r = tw->world->screenRect(tw->find(name));
    tw->tap(r.x + r.w / 2, r.y + r.h / 2);
}

// The tabs of the costume panel can be tapped only while that panel is open, so Backtab1 is tapped
// first if Costab1 is hidden. A category on the back panel has its own Backtab and needs one tap.
void FightTest::openCategory(const CategoryInfo& c) {
    if (c.onBackPanel) {
        tapObject("Backtab" + std::to_string(c.panel));
        return;
    }
    if (!active("Costab1")) tapObject("Backtab1");
    tapObject("Costab" + std::to_string(c.panel));
}

// Looks at the object's own switch, so it can be true under a hidden parent. A missing object
// gives false.
bool FightTest::activeSelf(const std::string& name) const {
    const Object* o = tw->object(name);
    return o && o->activeSelf();
}

std::string FightTest::sprite(const std::string& name) const {
    // Pictures in the world and pictures of the interface are different components; the first one
    // found answers, and an object with neither gives "".
    if (auto* r = tw->component<SpriteRenderer>(name)) return r->sprite.name();
    if (auto* i = tw->component<Image>(name)) return i->sprite.name();
    return "";
}

std::string FightTest::text(const std::string& name) const {
    auto* t = tw->component<Text>(name);
    return t ? t->text.str() : "";
}

Vec3 FightTest::position(const std::string& name) const {
    return tw->world->worldPosition(tw->find(name));
}

// Both ends are included. An item under a closed page is left out here, while switchedOn() still
// lists it if its own switch is on.
std::vector<int> FightTest::activeOf(const std::string& stem, int from, int to) const {
    std::vector<int> shown;
    for (int n = from; n <= to; ++n)
        if (active(stem + std::to_string(n))) shown.push_back(n);
    return shown;
}

std::vector<int> FightTest::switchedOn(const std::string& stem, int from, int to) const {
    std::vector<int> on;
    for (int n = from; n <= to; ++n)
        if (activeSelf(stem + std::to_string(n))) on.push_back(n);
    return on;
}

// Back hair is kept under the Overalls category, so the number of its sprites is the count.
int FightTest::backHairCount() const {
    const auto* outfit = tw->world->findComponent<Allcosclick>();
    return outfit ? int(outfit->sprites(CostumeCategory::Overalls).size()) : 0;
}

std::string buttonName(CostumeCategory c, int item) {
    return std::string(categoryInfo(c).name) + "Button" + std::to_string(item);
}

std::string lockName(CostumeCategory c, int item) {
    return std::string(categoryInfo(c).name) + "Lock" + std::to_string(item);
}

std::string thumbName(CostumeCategory c, int item) {
    const CategoryInfo& info = categoryInfo(c);
    switch (c) {
    case CostumeCategory::Head:
        return "thumb/head/" + std::to_string(item);
    case CostumeCategory::Overalls:
        return "thumb/hairback/" + std::to_string(item);
    case CostumeCategory::Background:
        return "thumb/back/" + std::to_string(item);
    case CostumeCategory::Sticker:
        return "thumb/sticker/" + std::to_string(item);
    default:
        // The remaining categories share one row of body pictures, numbered by flag and not by
        // item, so that equal item numbers in two of them do not name the same picture.
        return "thumb/body/" + std::to_string(info.flagOf(item));
    }
}

} // namespace dressup::testing
