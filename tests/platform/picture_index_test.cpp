// Pictures cut to the part that shows: the index reads strictly, and a cut
// picture is sized and drawn exactly as the whole canvas it came from.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../support/test_world.h"
#include "platform/scene/picture_index.h"
#include "platform/video/renderer.h"

namespace dressup::testing {
namespace {

namespace fs = std::filesystem;

TEST(PictureIndex, ReadsALineAndRefusesWhatDoesNotFit) {
    std::string name, why;
    PicturePlace p;
    ASSERT_TRUE(parsePictureIndexLine("body/12 440 620 96 180 250 410", name, p, why)) << why;
    EXPECT_EQ(name, "body/12");
    EXPECT_EQ(p, (PicturePlace{440, 620, 96, 180, 250, 410}));
    EXPECT_EQ(pictureIndexLine(name, p), "body/12 440 620 96 180 250 410");

    for (const char* skipped : {"", "# name canvas-width"}) {
        EXPECT_FALSE(parsePictureIndexLine(skipped, name, p, why));
        EXPECT_EQ(why, "") << skipped;
    }
    for (const char* bad :
         {"body/12", "body/12 440 620 96 180 250", "body/12 440 620 96 180 250 x",
          "body/12 440 620 96 180 250 410 7", "body/12 440 620 300 0 250 410",
          "body/12 440 620 -1 0 10 10", "body/12 0 620 0 0 0 10", " 1 1 0 0 1 1"}) {
        EXPECT_FALSE(parsePictureIndexLine(bad, name, p, why)) << bad;
        EXPECT_NE(why, "") << bad;
    }
}

// Writes an ARGB picture of w x h, clear but for a block of colour.
void writePicture(const fs::path& file, int w, int h, SDL_Rect block, std::uint32_t colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0);
    SDL_FillRect(s, &block, colour);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

TEST(PictureIndex, ACutPictureDrawsWhereItsCanvasWould) {
    const fs::path root = fs::temp_directory_path() / ("dressup-cut-" + std::to_string(getpid()));
    fs::create_directories(root / "res" / "index");
    // The same picture twice: "whole" on its 40 x 30 canvas, "cut" holding only
    // the block, with its place listed. A bad line beside it changes nothing.
    const std::uint32_t colour = 0xff2080c0;
    writePicture(root / "res" / "whole.png", 40, 30, {10, 5, 12, 9}, colour);
    writePicture(root / "res" / "cut.png", 12, 9, {0, 0, 12, 9}, colour);
    std::ofstream(root / "res" / "index" / "test.txt")
        << "# name canvas-width canvas-height x y width height\n"
        << "cut 40 30 10 5 12 9\nwhole 40 30 1 2\n";

    TestWorld tw;
    tw.setResourceRoot(root.string());
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "A", "rect": [100, 100, 40, 30], "components": [{"type": "Image", "sprite": "whole"}]},
        {"name": "B", "rect": [300, 100, 40, 30], "components": [{"type": "Image", "sprite": "cut"}]},
        {"name": "C", "rect": [100, 400, 80, 60], "components": [{"type": "Image", "sprite": "whole"}]},
        {"name": "D", "rect": [300, 400, 80, 60], "components": [{"type": "Image", "sprite": "cut"}]}
    ]})"),
              "");
    const Sprite cut = tw.resources.sprite("cut");
    EXPECT_EQ(cut.width(), 40);
    EXPECT_EQ(cut.height(), 30);

    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                         SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(screen);
    {
        Renderer renderer(sdl);
        renderer.draw(*tw.world);
    }
    // Each cut picture's pixels match the whole one's, 200 px to its left: all
    // of them at the drawn size; at twice it, all but the block's rim,
    // where the stretch of the whole canvas blends in its clear pixels.
    const auto compare = [&](SDL_Rect area, int& differing, int& coloured) {
        differing = coloured = 0;
        for (int y = area.y; y < area.y + area.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch);
            for (int x = area.x; x < area.x + area.w; ++x) {
                differing += row[x] != row[x + 200];
                coloured += row[x] == colour;
            }
        }
    };
    int differing = 0, coloured = 0;
    compare({100, 100, 40, 30}, differing, coloured);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(coloured, 12 * 9);
    compare({100, 400, 80, 60}, differing, coloured);
    EXPECT_GT(coloured, 20 * 14);
    EXPECT_LE(differing, 2 * 2 * (24 + 18)) << "more than a rim of two pixels";
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(screen);
    fs::remove_all(root);
}

} // namespace
} // namespace dressup::testing
