// A text longer than its box stays inside it: set smaller, then cut after the
// last whole line, never drawn over the widgets around its panel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/test_world.h"
#include "offscreen_screen.h"
#include "platform/core/components.h"
#include "platform/video/fonts.h"

namespace dressup::testing {
namespace {

constexpr int kBoxX = 100, kBoxY = 500, kBoxW = 520, kBoxH = 150;

// Counts the pixels inside and outside the box that are not the background.
void countInk(const Screen& screen, int& inside, int& outside) {
    inside = outside = 0;
    const auto pixels = screen.pixels();
    const std::uint32_t background = pixels[0];
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            if (pixels[std::size_t(y) * kScreenWidth + x] == background) continue;
            const bool in = x >= kBoxX && x < kBoxX + kBoxW && y >= kBoxY && y < kBoxY + kBoxH;
            ++(in ? inside : outside);
        }
}

std::string repeated(const std::string& words, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += words;
    return text;
}

TEST(TextFit, ALongTextStaysInsideItsBox) {
    ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a few lines too many", repeated("아주 긴 메시지 ", 30)},
        {"far too much even at half size", repeated("아주 긴 메시지 ", 600)},
        {"English without spaces", std::string(3000, 'W')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        const std::string box = std::to_string(kBoxX) + ", " + std::to_string(kBoxY) + ", " +
                                std::to_string(kBoxW) + ", " + std::to_string(kBoxH);
        ASSERT_EQ(tw.load(R"({"objects": [
            {"name": "Back", "rect": [0, 0, 720, 1280], "components": [
              {"type": "Image", "color": [0.9, 0.9, 0.8, 1]}]},
            {"name": "Message", "rect": [)" +
                          box + R"(], "components": [
              {"type": "Text", "fontSize": 28}]}]})"),
                  "");
        tw.component<Text>("Message")->text = c.text;
        Screen screen;
        screen.renderer->draw(*tw.world);
        int inside = 0, outside = 0;
        countInk(screen, inside, outside);
        EXPECT_GT(inside, 1000) << "the text is drawn";
        EXPECT_EQ(outside, 0);
    }
}

TEST(TextFit, TextThatFitsKeepsItsSize) {
    // One line in a box lower than the font's line, as a button's label may
    // be, and two lines that fit: both are drawn as they always were.
    ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
    for (const int height : {20, 150}) {
        SCOPED_TRACE(height);
        const auto draw = [&](int boxHeight) {
            TestWorld tw;
            EXPECT_EQ(tw.load(R"({"objects": [
                {"name": "Back", "rect": [0, 0, 720, 1280], "components": [
                  {"type": "Image", "color": [0.9, 0.9, 0.8, 1]}]},
                {"name": "Label", "rect": [100, 500, 520, )" +
                              std::to_string(boxHeight) + R"(], "components": [
                  {"type": "Text", "fontSize": 28}]}]})"),
                      "");
            tw.component<Text>("Label")->text =
                height == 20 ? "꾸미기" : "잠금해제 되었습니다! 잠금해제 되었습니다! 잠금해제";
            auto screen = std::make_unique<Screen>();
            screen->renderer->draw(*tw.world);
            return screen;
        };
        // The same text in a box so tall that nothing could be made smaller.
        const auto fitted = draw(height), roomy = draw(1000);
        const auto a = fitted->pixels(), b = roomy->pixels();
        int inkA = 0, inkB = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            inkA += a[i] != a[0];
            inkB += b[i] != b[0];
        }
        EXPECT_GT(inkA, 500);
        EXPECT_EQ(inkA, inkB) << "the same glyphs at the same size";
    }
}

// A language drawn in another font has the texts drawn so far drawn again in
// it, and the first font's texts come back with the first font.
TEST(TextFonts, TextsAreDrawnAgainInFontsGivenLater) {
    ASSERT_EQ(SDL_WasInit(0) | SDL_Init(0), 0u) << SDL_GetError();
    TestWorld tw;
    ASSERT_EQ(tw.load(R"({"objects": [
        {"name": "Back", "rect": [0, 0, 720, 1280], "components": [
          {"type": "Image", "color": [0.9, 0.9, 0.8, 1]}]},
        {"name": "Label", "rect": [100, 500, 520, 150], "components": [
          {"type": "Text", "text": "Music 배경음악", "fontSize": 40}]},
        {"name": "Bold", "rect": [100, 700, 520, 150], "components": [
          {"type": "Text", "text": "Sound 효과음", "fontSize": 40, "bold": true}]}]})"),
              "");
    Screen screen;
    const auto drawn = [&] {
        screen.renderer->draw(*tw.world);
        return screen.pixels();
    };
    const auto first = drawn();
    // Another family of the package the game's font comes in.
    screen.renderer->setFonts(findGameFonts("NanumMyeongjo"));
    const auto other = drawn();
    int changed = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        changed += first[i] != other[i];
    EXPECT_GT(changed, 500);
    screen.renderer->setFonts(findGameFonts());
    EXPECT_TRUE(drawn() == first);
}

} // namespace
} // namespace dressup::testing
