// Drawing only what changed: after every step of play, the offscreen screen
// that was drawn frame after frame holds exactly the pixels of the same frame
// drawn whole by a renderer of its own.
#include <SDL.h>

#include <cstring>
#include <functional>

#include "../support/test_world.h"
#include "fight_fixture.h"
#include "offscreen_screen.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "platform/video/renderer.h"

namespace dressup::testing {
namespace {

// The pixels of a screen drawn frame after frame are those of the same frame
// drawn whole by a renderer of its own; returns the steps of that whole frame.
int expectSameAsWhole(const Screen& kept, const World& world) {
    Screen whole;
    whole.renderer->draw(world);
    int x = -1, y = -1;
    EXPECT_EQ(kept.differing(whole, x, y), 0) << "first at " << x << ", " << y;
    return whole.renderer->lastDrawnSteps();
}

// A background and sixteen small cells far apart, for the scenes of the tests below.
constexpr const char* kCells = R"(
        {"name": "Back", "rect": [0, 0, 720, 1280], "components": [
          {"type": "Image", "color": [0.9, 0.9, 0.8, 1]}]},
        {"repeat": {"var": "i", "from": 0, "to": 15, "let": {"c": "i%4", "r": "i/4"}},
         "object": {"name": "Cell{i}", "rect": ["{c*180+40}", "{r*300+60}", 40, 40],
                    "components": [{"type": "Image", "color": [0.2, 0.4, 0.6, 1]}]}})";

class IncrementalDraw : public FightTest {
  protected:
    explicit IncrementalDraw(bool throughTarget = false) : kept(throughTarget) {}
    void SetUp() override {
        FightTest::SetUp();
        ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
        kept.renderer->setKeepsFrame(true);
        kept.renderer->draw(*tw->world);
    }

    // Plays one step, drawing every frame of it on the kept screen, then draws
    // the same frame whole and compares.
    void step(const std::string& what, const std::function<void()>& play, int frames = 2) {
        SCOPED_TRACE(what);
        play();
        long long drawn = 0;
        int steps = 0;
        for (int i = 0; i < frames; ++i) {
            tw->frames(1);
            kept.renderer->draw(*tw->world);
            drawn += kept.renderer->lastDrawnPixels();
            steps += kept.renderer->lastDrawnSteps();
        }
        wholeSteps = expectSameAsWhole(kept, *tw->world);
        drawnAgain.push_back(drawn);
        stepsAgain.push_back(steps);
    }

    void coverComesAndGoes() {
        step("open dressing", [&] { tapObject("Titlepanel1Dress"); });
        ObjectRef cover;
        step("the cover", [&] {
            cover = tw->world->createObject("Cover");
            Object& o = *tw->world->get(cover);
            o.ui = true;
            o.size = {float(kScreenWidth), float(kScreenHeight)};
            o.order = 10000;
            tw->world->addComponent<Image>(cover).color = {0.1f, 0.2f, 0.3f, 1};
        });
        EXPECT_LE(stepsAgain.back(), 2) << "only the cover";
        step("a label changes under it",
             [&] { tw->component<Text>("Costab1Label")->text = "changed"; });
        step("the cover goes", [&] { tw->world->destroy(cover); });
        EXPECT_LT(stepsAgain.back(), wholeSteps / 4) << "what it hid, put back, and the label";
        EXPECT_GT(stepsAgain.back(), 1) << "the changed label is drawn";
    }

    Screen kept;
    std::vector<long long> drawnAgain;
    std::vector<int> stepsAgain;
    int wholeSteps = 0;
};

TEST_F(IncrementalDraw, EveryStepOfPlayMatchesTheWholeFrame) {
    step("open dressing", [&] { tapObject("Titlepanel1Dress"); });
    step("a still frame", [] {});
    EXPECT_EQ(drawnAgain.back(), 0) << "nothing changed, nothing is drawn";
    step(
        "press and hold a tab",
        [&] {
            const Rect r = tw->world->screenRect(tw->find("Costab2"));
            tw->down(r.x + r.w / 2, r.y + r.h / 2);
        },
        1);
    EXPECT_GT(drawnAgain.back(), 0);
    EXPECT_LT(drawnAgain.back(), kScreenWidth * kScreenHeight / 4) << "only the tab";
    step("let go: the dresses", [&] { tw->up(); });
    step("dress an item", [&] { tapObject(buttonName(CostumeCategory::Dress, 2)); });
    step("the next page", [&] { tapObject("Dressinpage2"); });
    step("backgrounds", [&] { tapObject("Backtab2"); });
    step("choose a background", [&] { tapObject("BackgroundButton3"); });
    step("stickers", [&] { tapObject("Backtab3"); });
    step("place a sticker", [&] { tapObject("StickerButton1"); });
    step("place another", [&] { tapObject("StickerButton2"); });
    // The new sticker and its button, not the panels drawn after it.
    EXPECT_LT(drawnAgain.back(), kScreenWidth * kScreenHeight / 8);
    const Vec2 at =
        tw->world->worldToScreen(tw->world->worldPosition(tw->find("Sticker template")));
    step("pick it up: the trash can shows", [&] { tw->down(at.x, at.y); });
    for (int i = 1; i <= 4; ++i)
        step(
            "drag " + std::to_string(i), [&] { tw->move(at.x - 40 * i, at.y + 55 * i); }, 1);
    step(
        "let go", [&] { tw->up(); }, 12);
    step("back to the menu", [&] { tapObject("Donebutton"); });
    step("settings", [&] { tapObject("Titlepanel1Settings"); });
    // The panel is drawn over the game as it is, without drawing the game again.
    EXPECT_LE(stepsAgain.back(), wholeSteps - 20);
    step("English", [&] { tapObject("Langen"); });
    step("music off", [&] { tapObject("Musicswitch"); });
    step("close", [&] { tapObject("Setclose"); });
    step("close all menus", [&] { call("Menubasic", "Menuallclose"); });
}

// An opaque picture over the whole screen (an advertisement) comes and goes:
// what it hid is put back, not drawn again step by step; in a window's frame
// too, where it is kept in a texture of its own.
TEST_F(IncrementalDraw, WhatAFullScreenImageHidIsPutBack) {
    coverComesAndGoes();
}

class IncrementalDrawThroughTarget : public IncrementalDraw {
  protected:
    IncrementalDrawThroughTarget() : IncrementalDraw(true) {}
};
TEST_F(IncrementalDrawThroughTarget, WhatAFullScreenImageHidIsPutBack) {
    coverComesAndGoes();
}

// Still frames render the labels of hidden panels, so the dressing screen's
// first frame finds its labels ready instead of rendering them all at once.
TEST_F(IncrementalDraw, HiddenLabelsAreReadyWhenTheirPanelOpens) {
    Screen fresh;
    fresh.renderer->setKeepsFrame(true);
    fresh.renderer->draw(*tw->world);
    for (int i = 0; i < 400; ++i) {
        tw->frames(1);
        kept.renderer->draw(*tw->world);
    }
    tapObject("Titlepanel1Dress");
    tw->frames(1);
    kept.renderer->draw(*tw->world);
    fresh.renderer->draw(*tw->world);
    EXPECT_GT(fresh.renderer->lastRenderedTexts(), 20) << "the dressing screen's labels";
    EXPECT_LE(kept.renderer->lastRenderedTexts(), 2);
    int x = -1, y = -1;
    EXPECT_EQ(kept.differing(fresh, x, y), 0) << "first at " << x << ", " << y;
}

// Sixteen small cells far apart change at once: they are drawn again as a few
// regions, not as the whole screen, and the pixels are still those of a whole frame.
TEST(IncrementalDrawOfManyChanges, SmallChangesStayRegions) {
    ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
    TestWorld tw;
    ASSERT_EQ(tw.load(std::string(R"({"objects": [)") + kCells + "]}"), "");
    Screen kept;
    kept.renderer->setKeepsFrame(true);
    kept.renderer->draw(*tw.world);
    for (int i = 0; i < 16; ++i)
        tw.component<Image>("Cell" + std::to_string(i))->color = {0.8f, 0.2f, 0.3f, 1};
    tw.frames(1);
    kept.renderer->draw(*tw.world);
    EXPECT_GT(kept.renderer->lastDrawnPixels(), 16 * 40 * 40 - 1);
    EXPECT_LT(kept.renderer->lastDrawnPixels(), kScreenWidth * kScreenHeight / 2);
    expectSameAsWhole(kept, *tw.world);
}

// A panel with its dim opens under a banner that stays on top, then closes:
// the panel is drawn over the frame as it is (the banner again only where it
// lies over the panel), what it hid is put back when it goes, also from under
// an advertisement and another panel, and the pixels are always those of a
// whole frame.
TEST(IncrementalDrawOfAPanel, OpensAndClosesUnderABanner) {
    ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
    TestWorld tw;
    ASSERT_EQ(tw.load(std::string(R"({"objects": [)") + kCells + R"(,
        {"name": "Panel", "active": false, "rect": [0, 0, 720, 1280], "order": 50, "children": [
          {"name": "Dim", "rect": [0, 0, 720, 1280], "components": [
            {"type": "Image", "color": [0, 0, 0, 0.5]}]},
          {"name": "Box", "rect": [100, 400, 520, 400], "components": [
            {"type": "Image", "color": [1, 1, 1, 1]}]}]},
        {"name": "Panel2", "active": false, "rect": [0, 0, 720, 1280], "order": 50, "children": [
          {"name": "Dim2", "rect": [0, 0, 720, 1280], "components": [
            {"type": "Image", "color": [0, 0, 0.2, 0.4]}]},
          {"name": "Box2", "rect": [60, 700, 600, 300], "components": [
            {"type": "Image", "color": [1, 0.9, 1, 1]}]}]},
        {"name": "Banner", "rect": [0, 0, 720, 100], "order": 100, "components": [
          {"type": "Image", "color": [1, 0.5, 0.5, 0.8]}]},
        {"name": "Cover", "active": false, "rect": [0, 0, 720, 1280], "order": 200,
         "components": [{"type": "Image", "color": [0.1, 0.1, 0.1, 1]}]}
    ]})"),
              "");
    Screen kept;
    kept.renderer->setKeepsFrame(true);
    kept.renderer->draw(*tw.world);
    const auto matchesWhole = [&] { expectSameAsWhole(kept, *tw.world); };
    tw.world->setActive(tw.find("Panel"), true);
    tw.frames(1);
    kept.renderer->draw(*tw.world);
    matchesWhole();
    // The dim and the box; and under the banner the background, the four cells
    // there, the dim and the banner: 9 of the frame's 20 steps.
    EXPECT_EQ(kept.renderer->lastDrawnSteps(), 9);
    tw.world->setActive(tw.find("Panel"), false);
    tw.frames(1);
    kept.renderer->draw(*tw.world);
    matchesWhole();
    EXPECT_EQ(kept.renderer->lastDrawnSteps(), 1) << "what the panel hid, put back";

    // The panel, an advertisement over it, the advertisement gone, and the panel
    // giving way to another: the game under the first panel is put back for it.
    const auto show = [&](const char* name, bool on) {
        tw.world->setActive(tw.find(name), on);
        tw.frames(1);
        kept.renderer->draw(*tw.world);
        matchesWhole();
    };
    show("Panel", true);
    show("Cover", true);
    EXPECT_LE(kept.renderer->lastDrawnSteps(), 1);
    show("Cover", false);
    EXPECT_EQ(kept.renderer->lastDrawnSteps(), 1) << "the panel and the game, put back";
    tw.world->setActive(tw.find("Panel"), false);
    show("Panel2", true);
    EXPECT_LT(kept.renderer->lastDrawnSteps(), 12) << "the game put back, the new panel over it";
}

// A label made again with the same text (an advertisement's, a panel built
// anew) takes the picture the one before it had.
TEST(IncrementalDrawOfAPanel, ALabelMadeAgainTakesThePictureOfTheSameText) {
    ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Back", "rect": [0, 0, 720, 1280], "components": [
          {"type": "Image", "color": [0.9, 0.9, 0.8, 1]}]}]})"),
              "");
    Screen screen;
    const auto label = [&] {
        const ObjectRef ref = tw.world->createObject("Label", tw.find("Back"));
        Object& o = *tw.world->get(ref);
        o.ui = true;
        o.localPosition = {100, 200, 0};
        o.size = {400, 60};
        tw.world->addComponent<Text>(ref).text = "Watch to the end";
        return ref;
    };
    const ObjectRef first = label();
    tw.frames(1);
    screen.renderer->draw(*tw.world);
    EXPECT_EQ(screen.renderer->lastRenderedTexts(), 1);
    tw.world->destroy(first);
    tw.frames(1);
    screen.renderer->draw(*tw.world);
    label();
    tw.frames(1);
    screen.renderer->draw(*tw.world);
    EXPECT_EQ(screen.renderer->lastRenderedTexts(), 0);
}

} // namespace
} // namespace dressup::testing
