#pragma once
// Recipe tables: how one group of pictures is made from the SVG sources.
//
// A recipe file describes one group (a wardrobe category, the backgrounds, the
// interface pieces). Lines are `key = value`, `axis NAME = option ...` or
// `item NAME WIDTH HEIGHT FILE`; `#` starts a comment. Items of an axis group
// are numbered from `first`, or, when the recipe names its wardrobe category
// (`category = Wedding`), like that category's pictures, its prefix, first
// and count taken from the catalogue; item k picks one option of every axis, and no two
// items pick the same options. Each picked option becomes a class on the root
// of the composed picture (`palette-pink`), which the group's stylesheets
// turn into colours, patterns and trims; `{axis}` in a layer path is replaced
// by the picked option. `cut = clear borders` keeps only the part of each
// picture that shows, listed in the group's picture index (picture_index.h).
// `front = LAYERS` draws the part of an outfit worn on the head as a picture of
// its own (bodyfront/<n>), `skin = mask` writes the skin apart (skin/<n>) for
// the game to tint with the head's tone, `traits = AXIS ...` lists the choice
// and colour of those axes for the game (traits/<group>.txt), and
// `view = WIDTH HEIGHT` draws layers made in those units at `size`, and
// `thumb = fit` frames each button on what its item draws, and
// `diecut = PIXELS` makes stickers (die_cut.h).
// Malformed recipes are reported with file and line and
// never half-read.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dressup::art {

struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
};

struct Axis {
    std::string name;
    std::vector<std::string> options;
};

// A picture named explicitly (interface pieces), with its own canvas size.
struct NamedPicture {
    std::string name;
    int width = 0, height = 0;
    std::string layer;
};

struct Recipe {
    std::string path;
    std::string title;
    std::string category; // the wardrobe category it draws, if any
    std::string prefix;   // resource folder, e.g. "body"
    int first = 1;
    int count = 0;
    int width = 0, height = 0;
    int viewWidth = 0, viewHeight = 0; // the drawings' own units; 0: the size
    std::vector<std::string> styles;
    std::vector<std::string> layers;
    std::vector<Axis> axes;
    std::optional<Frame> thumb;           // canvas region the button picture shows
    bool thumbFits = false;               // `thumb = fit`: the button shows what the item draws
    std::vector<std::string> frontLayers; // drawn in front of the head; missing file: no front
    bool skinMask = false;                // skin written apart, to be tinted by the game
    std::vector<std::string> traits;      // axes whose choice and colour the game reads
    int dieCut = 0;                       // stickers: the white rim's width in pixels
    std::vector<std::string> thumbLayers; // drawn over the picture on its button only
    bool cutClearBorders = false;
    std::vector<NamedPicture> pictures;
};

// One picture to make: its resource name, the files stacked bottom to top and
// the classes on its root.
struct Picture {
    std::string name;
    int number = 0;
    int width = 0, height = 0;
    int viewWidth = 0, viewHeight = 0; // the layers' units, stretched to the size
    std::vector<std::string> layers;
    std::vector<std::string> classes;
    std::vector<std::string> frontLayers;
    std::vector<std::pair<std::string, std::string>> picked; // axis, option
};

// Reads a recipe; on failure returns nothing and sets `error`.
std::optional<Recipe> readRecipe(const std::string& path, std::string& error);

// Every picture of the recipe, in item order.
std::vector<Picture> picturesOf(const Recipe& recipe);

// The option index of every axis for item `k` (0-based): the digits of k in
// the mixed radix of the axis sizes, each shifted by the digits before it, so
// neighbouring items differ in more than one axis while all stay unique. Put
// the axes that change the look most first: items 1..(product of the first
// axes) differ in all of those.
std::vector<int> optionsOfItem(const std::vector<Axis>& axes, int k);

} // namespace dressup::art
