// The loading check of the lock overlays: each asks Ads for exactly its own item.
#include <gtest/gtest.h>

#include "unlock/overlay_check.h"
#include "unlock_fixture.h"

namespace dressup::testing {
namespace {

using nlohmann::json;

struct CheckCase {
    std::string name;
    std::function<void(json&)> change;
    std::vector<std::string> mentions; // empty: the scene loads
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class OverlayCheck : public ::testing::TestWithParam<CheckCase> {};

// Relies on the shape unlockScene gives an overlay: its first component is the button, and the
// button's first onClick entry is the call to Ads.
void setCode(json& scene, const std::string& overlay, json code) {
    sceneObject(scene, overlay)["components"][0]["onClick"][0]["arg"] = std::move(code);
}

TEST_P(OverlayCheck, RejectsAnOverlayThatAsksForAnotherItem) {
    const CheckCase& c = GetParam();
    json scene = unlockScene();
    c.change(scene);
    UnlockWorld w;
    // The check has to be registered before the load, because it runs as part of it.
    w.tw.options.checks.push_back(checkLockOverlayCodes);
    const std::string error = w.tw.load(scene.dump());
    if (c.mentions.empty()) {
        EXPECT_EQ(error, "");
    }
    // Each fragment is looked for on its own, so the wording of the error may change as long as it
    // names overlay, category, item and codes.
    for (const std::string& m : c.mentions)
        EXPECT_NE(error.find(m), std::string::npos) << error;
}

// Dress item 81 has the code 1081, so 1082 is its neighbour's, and the error has to name both the
// code found and the code expected. 3091 lies just past the last sticker code, 3090.
INSTANTIATE_TEST_SUITE_P(
    Scenes, OverlayCheck,
    ::testing::Values(CheckCase{"every_overlay_its_own_code", [](json&) {}, {}},
                      CheckCase{"a_neighbours_code",
                                [](json& s) { setCode(s, "Dresslock81", 1082); },
                                {"Dresslock81", "Dress", "item 81", "1082", "1081"}},
                      CheckCase{"a_code_of_no_item",
                                [](json& s) { setCode(s, "Stickerlock90", 3091); },
                                {"Stickerlock90", "Sticker", "item 90", "3091"}},
                      CheckCase{"no_call_at_all",
                                [](json& s) {
                                    // With no button there is no code to quote, but the error
                                    // still has to name the expected one, 41.
                                    sceneObject(s, "Headlock41")["components"] = json::array();
                                },
                                {"Headlock41", "Head", "item 41", "41"}},
                      CheckCase{"the_call_on_a_child",
                                [](json& s) {
                                    // The button moves from the overlay to a child and the scene
                                    // still loads, so the check has to look below the overlay too.
                                    json& overlay = sceneObject(s, "Qitalock3");
                                    overlay["children"] = {{{"name", "Qitalock3button"},
                                                            {"rect", {0, 0, 10, 10}},
                                                            {"components", overlay["components"]}}};
                                    // Emptied only after the child has taken its copy; the other
                                    // way round the child would get no button.
                                    overlay["components"] = json::array();
                                },
                                {}},
                      CheckCase{"no_outfit_on_the_screen",
                                [](json& s) {
                                    // The same wrong code as in the neighbour case, but the
                                    // component that lists the overlays is gone. Without that list
                                    // the check has nothing to compare, so the scene loads.
                                    setCode(s, "Dresslock81", 1082);
                                    sceneObject(s, "Outfit")["components"] = json::array();
                                },
                                {}}),
    [](const auto& p) { return p.param.name; });

} // namespace
} // namespace dressup::testing
