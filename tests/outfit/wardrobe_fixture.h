#pragma once
// A small dress-up screen for the outfit, thumbnail and lock tests, made from
// tiny pictures written at set-up (no packaged art needed).
//
// The scene: sprite layers "head", "body", "hairback" and the interface image
// "backgroundimage", all showing "start"; Allcosclick on "Outfit" with five
// sprites "<Stem>_<n>" per category and, per lockable category, overlays
// "<Stem>lock<n>" for n = 1 ... items + 10 (the extra ten catch a routine that
// runs past its category); Lockopen on "Locks" with its field left to the
// look-up; Allbuttonimage on "Thumbs" with buttons "<Stem>button1..4" showing
// "start" and pictures "<Stem>_1..3"; the template "skick" carrying a probe
// that records the Sticker setting as each copy is enabled.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "state/catalogue.h"

namespace dressup::testing {

// A folder with res/<name>.png for every name, removed at exit.
const std::string& tinyArtRoot();

std::string wardrobeScene();

// Every category in catalogue order; the lockable ones.
std::vector<CostumeCategory> allCategories();
std::vector<CostumeCategory> lockableCategories();

// Sprite name of the picture the named object shows ("" when none).
std::string layerSprite(const TestWorld& tw, const std::string& object);
std::string imageSprite(const TestWorld& tw, const std::string& object);

class StickerProbe : public Component {
  public:
    static inline std::vector<std::int32_t> seen;
    void onEnable() override;
};

class WardrobeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // The overlays of a category that are shown, by item number.
    std::vector<int> shownOverlays(CostumeCategory c) const;
    // Every overlay of every category is still shown, but those of `except`.
    void expectOtherOverlaysShown(CostumeCategory except) const;
    std::string call(const std::string& object, const std::string& component,
                     std::string_view operation, const std::int32_t* arg = nullptr);

    TestWorld tw;
};

} // namespace dressup::testing
