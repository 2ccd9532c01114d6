// Pictures that arrive over time, as a page's files do: no frame waits for
// one, each frame decodes its share of what has arrived, the worn layers
// first, a worn layer keeps showing its last picture until the new one is in,
// and once everything has come the screen drawn frame after frame holds the
// pixels of the same frame drawn whole.
#include <SDL.h>

#include <set>
#include <string>

#include "../support/test_world.h"
#include "fight_fixture.h"
#include "offscreen_screen.h"
#include "platform/core/components.h"
#include "platform/core/world.h"
#include "platform/video/renderer.h"

namespace dressup::testing {
namespace {

// The page's side: while holding, a file not yet delivered is only asked for.
struct FakePage {
    bool holding = false;
    std::set<std::string> asked, delivered;
    bool arrived(const std::string& path) {
        if (!holding || delivered.count(path)) return true;
        asked.insert(path);
        return false;
    }
    void deliver() {
        delivered.insert(asked.begin(), asked.end());
        asked.clear();
    }
};

class PicturesOverTime : public FightTest {
  protected:
    void SetUp() override {
        FightTest::SetUp();
        ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
        kept.renderer->setKeepsFrame(true);
        // No share of the frame: exactly one picture a frame, whatever the machine.
        kept.renderer->takePicturesOverTime(
            [this](const std::string& path) { return page.arrived(path); }, 0);
        kept.renderer->draw(*tw->world);
        page.holding = true;
    }
    void frame() {
        tw->frames(1);
        kept.renderer->draw(*tw->world);
    }
    // Frames, each file asked for arriving by the next, until the screen shows
    // every picture.
    void framesUntilWhole() {
        for (int i = 0; i < 400 && !kept.renderer->lastFrameWhole(); ++i) {
            page.deliver();
            frame();
        }
        ASSERT_TRUE(kept.renderer->lastFrameWhole());
    }
    void expectSameAsWhole() {
        Screen whole;
        whole.renderer->draw(*tw->world);
        int x = -1, y = -1;
        EXPECT_EQ(kept.differing(whole, x, y), 0) << "first at " << x << ", " << y;
    }
    // The pixels of a screen where the doll's head is drawn.
    std::vector<std::uint32_t> headPixels(const Screen& screen) const {
        const ObjectRef head = tw->find("head");
        const auto* sr = tw->world->get(head)->get<SpriteRenderer>();
        const Vec2 c = tw->world->worldToScreen(tw->world->worldPosition(head));
        const int w = int(sr->sprite.width() * sr->scale), h = int(sr->sprite.height() * sr->scale);
        const std::vector<std::uint32_t> all = screen.pixels();
        std::vector<std::uint32_t> part;
        for (int y = std::max(0, int(c.y) - h / 2); y < std::min(kScreenHeight, int(c.y) + h / 2);
             ++y)
            for (int x = std::max(0, int(c.x) - w / 2);
                 x < std::min(kScreenWidth, int(c.x) + w / 2); ++x)
                part.push_back(all[std::size_t(y) * kScreenWidth + std::size_t(x)]);
        return part;
    }

    FakePage page;
    Screen kept;
};

TEST_F(PicturesOverTime, APanelsThumbnailsFillInOneAFrameAsTheyArrive) {
    ASSERT_TRUE(kept.renderer->lastFrameWhole()) << "the first frame comes whole";
    tapObject("Titlepanel1Dress");
    frame();
    EXPECT_FALSE(kept.renderer->lastFrameWhole());
    // Nothing comes: the frames go on without it, asking for a few files each,
    // and a complete draw takes only what is here.
    const std::size_t cached = kept.renderer->cachedPictures();
    std::size_t asked = page.asked.size();
    EXPECT_GT(asked, 0u);
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_LE(page.asked.size(), asked + 8) << "a few asked for a frame";
        asked = page.asked.size();
    }
    EXPECT_GT(asked, 20u) << "the dressing screen's thumbnails are asked for";
    EXPECT_EQ(kept.renderer->cachedPictures(), cached);
    Screen shot;
    shot.renderer->takePicturesOverTime([this](const std::string& p) { return page.arrived(p); },
                                        0);
    shot.renderer->draw(*tw->world, {}, true);
    EXPECT_FALSE(shot.renderer->lastFrameWhole());

    // Each frame decodes one, and what it newly shows is asked for and comes.
    for (int i = 0; i < 400 && !kept.renderer->lastFrameWhole(); ++i) {
        page.deliver();
        const std::size_t had = kept.renderer->cachedPictures();
        frame();
        ASSERT_LE(kept.renderer->cachedPictures(), had + 1) << "one decoded a frame";
        if (i == 0) {
            EXPECT_EQ(kept.renderer->cachedPictures(), had + 1);
        }
    }
    ASSERT_TRUE(kept.renderer->lastFrameWhole());
    frame(); // the last one decoded is drawn
    expectSameAsWhole();
}

TEST_F(PicturesOverTime, AWornLayerKeepsShowingUntilItsNewPictureIsInAndComesFirst) {
    tapObject("Titlepanel1Dress");
    framesUntilWhole(); // the heads' thumbnails are here
    SpriteRenderer* head = tw->component<SpriteRenderer>("head");
    const Sprite last = head->sprite;
    tapObject(buttonName(CostumeCategory::Head, 2));
    ASSERT_EQ(sprite("head"), "head/2");
    openCategory(categoryInfo(CostumeCategory::Dress)); // thumbnails that also wait
    frame();
    ASSERT_FALSE(kept.renderer->lastFrameWhole());
    // The screen shows the last head, as a whole frame wearing it would.
    const Sprite chosen = head->sprite;
    head->sprite = last;
    Screen wearingLast;
    wearingLast.renderer->draw(*tw->world);
    head->sprite = chosen;
    EXPECT_EQ(headPixels(kept), headPixels(wearingLast))
        << "the last head shows while the new one is on its way";

    page.deliver();
    frame();
    frame(); // what the last frame decoded is drawn in this one
    Screen whole;
    whole.renderer->draw(*tw->world);
    EXPECT_EQ(headPixels(kept), headPixels(whole)) << "the new head comes before any thumbnail";
    EXPECT_FALSE(kept.renderer->lastFrameWhole()) << "the thumbnails still come";
    framesUntilWhole();
    frame();
    expectSameAsWhole();
}

// One picture a frame, all arrived at once: a worn layer drawn over the
// interface first, then the image on the screen, the one beside it last.
TEST(PicturesOverTimeOrder, WornLayersThenWhatIsOnTheScreen) {
    ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Beside", "rect": [-300, 0, 200, 200], "components": [
          {"type": "Image", "sprite": "back/2"}]},
        {"name": "Shown", "rect": [0, 0, 200, 200], "components": [
          {"type": "Image", "sprite": "back/3"}]},
        {"name": "Worn", "order": 100, "components": [
          {"type": "SpriteRenderer", "sprite": "head/1"}]}]})"),
              "");
    FakePage page;
    page.holding = true;
    Screen kept;
    kept.renderer->setKeepsFrame(true);
    kept.renderer->takePicturesOverTime([&](const std::string& path) { return page.arrived(path); },
                                        0);
    kept.renderer->draw(*tw.world);
    const std::vector<std::uint32_t> empty = kept.pixels();
    ASSERT_EQ(page.asked.size(), 3u);
    page.deliver();
    // Pixels changed since the empty frame, within the shown image's place and out of it.
    const auto changed = [&](bool inShown) {
        const std::vector<std::uint32_t> now = kept.pixels();
        int n = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            if ((i % kScreenWidth < 200 && i / kScreenWidth < 200) == inShown)
                n += now[i] != empty[i];
        return n;
    };
    kept.renderer->draw(*tw.world); // decodes the worn layer
    kept.renderer->draw(*tw.world); // draws it, decodes the one shown
    EXPECT_GT(changed(false), 0) << "the worn layer";
    EXPECT_EQ(changed(true), 0);
    kept.renderer->draw(*tw.world); // draws it, decodes the one beside
    EXPECT_GT(changed(true), 0);
    EXPECT_FALSE(kept.renderer->lastFrameWhole());
    kept.renderer->draw(*tw.world);
    EXPECT_TRUE(kept.renderer->lastFrameWhole());
}

} // namespace
} // namespace dressup::testing
