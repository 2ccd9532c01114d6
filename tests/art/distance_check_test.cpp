// The wardrobe check of the art tool (`dressup_art distances`) on tiny
// groups: it passes what a player tells apart and names what fails.
#include "temp_art.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dressup::arttest {
namespace {

// One drawing: name serves both as the file's name and as its value on the recipe's shape axis, so
// the two always match.
struct Layer {
    std::string name, svg;
};

// An SVG of 160 x 240 holding `body`.
std::string svg(const std::string& body) {
    // There is no background, so whatever body leaves unpainted stays transparent. The case with
    // the clear strip depends on that.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"240\">" + body +
           "</svg>";
}

std::string rect(int x, int y, int w, int h, int colour) {
    // Room for "#", six digits and the closing zero; the mask below keeps the number to six
    // digits.
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%06x", colour & 0xffffff);
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/>";
}

// Forty outfits in colours far apart, drawn as `shapes` different widths of
// one block (a silhouette each).
std::vector<Layer> forty(int shapes) {
    // The index is i % shapes, so shapes must lie between 1 and 6, the number of widths.
    const int widths[] = {16, 24, 36, 52, 76, 112};
    std::vector<Layer> out;
    for (int i = 0; i < 40; ++i) {
        // The digits of i in base 4 set red, green and blue, so no two of the forty share a
        // colour. For i = 23 they are 3, 1 and 1, which gives 0xf05050.
        const int colour = (i % 4) * 0x500000 + (i / 4 % 4) * 0x5000 + (i / 16) * 0x50;
        // Appended, not "o" + a temporary: g++ 12 warns of an overlap there that cannot happen.
        std::string name = "o";
        name += std::to_string(i);
        out.push_back({name, svg(rect(8, 40, widths[i % shapes], 160, colour))});
    }
    return out;
}

// A recipe with one axis and one layer: each name on the axis replaces {shape} and makes one item.
// Items are numbered from 1 in the order of layers, so "body/1" in a report is the first layer.
std::string recipe(const std::string& prefix, const std::vector<Layer>& layers,
                   const std::string& thumb) {
    std::string axis;
    for (const auto& l : layers)
        axis += " " + l.name;
    return "title = Group\nprefix = " + prefix +
           "\nfirst = 1\ncount = " + std::to_string(layers.size()) +
           "\nsize = 160 240\nlayers = {shape}.svg\naxis shape =" + axis + "\nthumb = " + thumb +
           "\n";
}

TEST(WardrobeCheck, PassesWhatLooksApartAndNamesWhatFails) {
    struct Case {
        const char* what;
        std::string prefix, thumb;
        std::vector<Layer> layers;
        bool passes;
        const char* says;
    };
    // The numbers in the expected texts follow from the drawings. Forty outfits over six widths
    // leave four widths with 7 and two with 6, hence "body/1 x7". In the failing scene the upper
    // block ends at 120 and the lower starts at 124, which leaves four clear rows; in the passing
    // one they overlap from 120 to 122.
    const std::vector<Case> cases = {
        {"two outfits a shade apart",
         "body",
         "fit",
         {{"a", svg(rect(40, 40, 80, 160, 0xd04060))}, {"b", svg(rect(40, 40, 80, 160, 0xd24262))}},
         false,
         "body/1~body/2 1.9 (too close)"},
        {"forty outfits of one outline", "body", "fit", forty(1), false,
         "1 silhouette (too few): body/1 x40"},
        {"forty outfits of five outlines", "body", "fit", forty(5), false,
         "5 silhouettes (too few)"},
        {"forty outfits of six outlines", "body", "fit", forty(6), true,
         "6 silhouettes: body/1 x7"},
        {"two scenes, one with a clear strip",
         "back",
         "0 0 160 240",
         {{"day", svg(rect(0, 0, 160, 240, 0x80c0ff))},
          {"dusk", svg(rect(0, 0, 160, 120, 0xff9060) + rect(0, 124, 160, 116, 0x604080))}},
         false,
         "back/2 shows through at 640 pixels"},
        {"two whole scenes",
         "back",
         "0 0 160 240",
         {{"day", svg(rect(0, 0, 160, 240, 0x80c0ff))},
          {"dusk", svg(rect(0, 0, 160, 122, 0xff9060) + rect(0, 120, 160, 120, 0x604080))}},
         true,
         "scenes, no silhouettes\n"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so no drawing of an earlier case is measured with it.
        TempArt t("check");
        for (const auto& l : c.layers)
            t.write(l.name + ".svg", l.svg);
        t.write("recipes/group.recipe", recipe(c.prefix, c.layers, c.thumb));
        // The check measures drawn pictures, so drawing comes first. A failure here ends the whole
        // test, while the expectations below let the remaining cases run.
        ASSERT_TRUE(t.draw("group")) << c.what;
        std::string said;
        const bool passed = t.tool(
            "distances " + (t.root / "art").string() + " " + (t.root / "res").string(), &said);
        EXPECT_EQ(passed, c.passes) << c.what << "\n" << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << "\n" << said;
        // The closing verdict is checked apart from the result and the detail; "Group" is the
        // title that recipe writes.
        EXPECT_NE(said.find(c.passes ? "all pass" : "failing: Group"), std::string::npos)
            << c.what << "\n"
            << said;
    }
}

} // namespace
} // namespace dressup::arttest
