/*
 * Lays built pictures out as labelled grids and writes each grid as a PNG. makeContactSheets()
 * reads the recipes and the heads' skin tones, turns them into cells, and hands each list of cells
 * to writeSheet(). A cell holds only resource names; drawCell() resolves them through Pictures
 * while drawing, so a missing picture shows up on the sheet and does not stop the run. Unreadable
 * recipes, an empty tone list or a failed write do stop it, with the reason in the error string.
 */
#include "contact_sheets.h"

#include "platform/scene/picture_index.h"
#include "recipe.h"
#include "state/catalogue.h"
#include "svg_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace dressup::art {
namespace {

namespace fs = std::filesystem;

constexpr int kCellW = 150, kCellH = 180, kLabelH = 22, kGap = 10, kTitleH = 44;

// A stack names resources bottom first; `?name` is left out when there is no
// such picture (an outfit without a front part), and `name#rrggbb` is a white
// mask painted in that colour, as the game tints the skin.
struct Cell {
    std::string label;
    std::vector<std::string> stack;
};

// Built pictures on their whole canvas, cut ones put back in place.
class Pictures {
  public:
    explicit Pictures(std::string resDir)
        : resDir_(std::move(resDir)), places_(readPictureIndex(resDir_)) {}
    // The picture of a stack entry; nothing when it is missing (and `optional` tells
    // whether that is expected).
    Surface load(std::string name, bool& optional) const {
        // Set before anything can fail, so the caller can tell an expected gap from a missing
        // picture even when nothing is returned.
        optional = !name.empty() && name[0] == '?';
        if (optional) name.erase(0, 1);
        const auto hash = name.find('#');
        if (hash == std::string::npos) return load(name);
        unsigned rgb = 0;
        // Reads at most six hexadecimal digits; with none, rgb stays 0 and the mask is painted
        // black.
        std::sscanf(name.c_str() + hash + 1, "%6x", &rgb);
        // Goes through the other overload, so a cut mask is already back on its whole canvas and
        // the tinted copy has that full size.
        Surface mask = load(name.substr(0, hash));
        if (!mask) return nullptr;
        Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                               cairo_image_surface_get_width(mask.get()),
                                               cairo_image_surface_get_height(mask.get())));
        cairo_t* cr = cairo_create(out.get());
        // The mask call uses only the alpha of the picture; the colour comes from here. For ffcc99
        // the channels are 1.0, 0.8 and 0.6.
        cairo_set_source_rgb(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0,
                             (rgb & 255) / 255.0);
        cairo_mask_surface(cr, mask.get(), 0, 0);
        cairo_destroy(cr);
        return out;
    }
    Surface load(const std::string& name) const {
        Surface s(cairo_image_surface_create_from_png((resDir_ + "/" + name + ".png").c_str()));
        // Cairo hands back an error surface, not null, when the file cannot be read, so the status
        // has to be asked.
        if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        const auto place = places_.find(name);
        // A picture without an index entry was not cut and is used at its own size.
        if (place == places_.end()) return s;
        const PicturePlace& p = place->second;
        Surface canvas(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.canvasWidth, p.canvasHeight));
        cairo_t* cr = cairo_create(canvas.get());
        // Puts the cut picture's top left corner at its old position; the rest of the new canvas
        // stays transparent.
        cairo_set_source_surface(cr, s.get(), p.x, p.y);
        cairo_paint(cr);
        cairo_destroy(cr);
        return canvas;
    }

  private:
    std::string resDir_;
    std::unordered_map<std::string, PicturePlace> places_;
};

void text(cairo_t* cr, const std::string& s, double x, double y, double size, bool centred) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // Subtracting the bearing centres the visible ink, which need not begin at the pen position. y
    // is the baseline, not the top of the text.
    cairo_move_to(cr, centred ? x - ext.width / 2 - ext.x_bearing : x, y);
    cairo_show_text(cr, s.c_str());
}

// Draws one cell's stack fitted into the box at (x, y).
void drawCell(cairo_t* cr, const Pictures& pictures, const Cell& cell, double x, double y,
              double boxW, double boxH) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, boxW, boxH);
    cairo_set_source_rgb(cr, 0.94, 0.92, 0.95);
    cairo_fill(cr);
    std::vector<Surface> layers;
    bool missing = false;
    for (const auto& file : cell.stack) {
        bool optional = false;
        auto s = pictures.load(file, optional);
        if (s)
            layers.push_back(std::move(s));
        else
            missing = missing || !optional;
    }
    // The first layer that loaded sets the size to fit. A 300 x 600 picture in a 150 x 180 box
    // gets scale min(1, 0.5, 0.3) = 0.3, is drawn 90 x 180 and starts 30 from the left edge. The
    // 1.0 keeps small pictures from being enlarged.
    if (!layers.empty()) {
        const int w = cairo_image_surface_get_width(layers[0].get());
        const int h = cairo_image_surface_get_height(layers[0].get());
        const double scale = std::min({1.0, boxW / w, boxH / h});
        cairo_translate(cr, x + (boxW - w * scale) / 2, y + (boxH - h * scale) / 2);
        cairo_scale(cr, scale, scale);
        for (const auto& s : layers) {
            // Layers share one anchor: their centres coincide.
            const int lw = cairo_image_surface_get_width(s.get());
            const int lh = cairo_image_surface_get_height(s.get());
            // The offset is negative for a layer larger than the first: 400 wide on 300 starts at
            // -50. Dividing by 2.0 keeps the half pixel when the difference is odd.
            cairo_set_source_surface(cr, s.get(), (w - lw) / 2.0, (h - lh) / 2.0);
            // The filter belongs to the pattern that the call above has just made, so it must be
            // set again for each layer.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
        }
    }
    // Ends the shift and scale of the pictures; the cross and the label below are placed in sheet
    // coordinates.
    cairo_restore(cr);
    if (missing) {
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + boxW, y + boxH);
        cairo_move_to(cr, x + boxW, y);
        cairo_line_to(cr, x, y + boxH);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.35, 0.22, 0.3);
    // The baseline lies 16 below the box, inside the kLabelH strip that writeSheet() leaves under
    // each row.
    text(cr, cell.label, x + boxW / 2, y + boxH + 16, 13, true);
}

bool writeSheet(const Pictures& pictures, const std::string& path, const std::string& title,
                const std::vector<Cell>& cells, int columns, double boxW, double boxH,
                std::string& error) {
    // At least one column even without cells, since the next line divides by it. With 30 cells, 12
    // columns and 150 x 180 boxes there are 3 rows, and the sheet is 10 + 12 * 160 = 1930 wide and
    // 44 + 3 * 212 + 10 = 690 high.
    const int cols = std::max(1, std::min<int>(columns, cells.size()));
    const int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
    const int width = kGap + cols * (int(boxW) + kGap);
    const int height = kTitleH + rows * (int(boxH) + kLabelH + kGap) + kGap;
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.35, 0.22, 0.3);
    text(cr, title + "  (" + std::to_string(cells.size()) + ")", kGap, 30, 22, false);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cell 13 of a 12-column sheet falls in column 1 of row 1; with 150 x 180 boxes that is x
        // = 170, y = 256.
        const double x = kGap + (i % cols) * (boxW + kGap);
        const double y = kTitleH + (i / cols) * (boxH + kLabelH + kGap);
        drawCell(cr, pictures, cells[i], x, y, boxW, boxH);
    }
    cairo_destroy(cr);
    return writePng(sheet.get(), path, error);
}

// An empty result has two meanings: with error set, a recipe could not be read and the others were
// given up too; with error untouched, there were no recipe files.
std::vector<Recipe> recipesIn(const std::string& artRoot, std::string& error) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(artRoot) / "recipes"))
        if (e.path().extension() == ".recipe") files.push_back(e.path());
    // Directory order is unspecified. Sorting by path first gives the stable sort below a fixed
    // order for recipes with equal rank and first number.
    std::sort(files.begin(), files.end());
    std::vector<Recipe> out;
    for (const auto& f : files) {
        auto r = readRecipe(f.string(), error);
        if (!r) return {};
        out.push_back(*r);
    }
    // Wardrobe order: heads, back hair, outfits by their numbers, then the rest.
    auto rank = [](const Recipe& r) {
        if (r.prefix == "head") return 0;
        if (r.prefix == "hairback") return 1;
        if (r.prefix == "body") return 2;
        // Other prefixes come fourth, and recipes without a prefix go last.
        return r.prefix.empty() ? 4 : 3;
    };
    std::stable_sort(out.begin(), out.end(), [&](const Recipe& a, const Recipe& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a.first < b.first;
    });
    return out;
}

struct HeadTone {
    int head = 0;
    std::string tone, colour; // option name and rrggbb
};

// Every head's skin tone, from the traits the build lists; heads in order.
std::vector<HeadTone> headTones(const std::string& resDir) {
    std::ifstream in(resDir + "/traits/head.txt");
    std::vector<HeadTone> out;
    for (std::string line; std::getline(in, line);) {
        // A line holds at least four words, such as "head/12 skin fair #ffcc99". Lines for another
        // axis, or whose colour is not seven characters long, are passed over.
        std::istringstream w(line);
        std::string name, axis, option, colour;
        if (!(w >> name >> axis >> option >> colour) || axis != "skin" || colour.size() != 7)
            continue;
        // Skips the five characters of "head/" to reach the number, and the leading # of the
        // colour.
        out.push_back({std::atoi(name.c_str() + 5), option, colour.substr(1)});
    }
    // Sorts by number, so heads[0] is the lowest head; the fitting sheet relies on that being head
    // 1.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.head < b.head; });
    return out;
}

// A whole doll: the outfit's skin in the head's tone, the outfit, the head and
// what the outfit wears over the hair.
std::vector<std::string> doll(int body, const HeadTone& head, int hairback = 0) {
    std::vector<std::string> stack;
    if (hairback) stack.push_back("hairback/" + std::to_string(hairback));
    const std::string b = std::to_string(body);
    stack.push_back("skin/" + b + "#" + head.colour);
    stack.push_back("body/" + b);
    stack.push_back("head/" + std::to_string(head.head));
    stack.push_back("?bodyfront/" + b);
    return stack;
}

// The head worn with the i-th item of a sheet: neighbours get other heads, so
// a sheet shows every tone.
const HeadTone& headFor(const std::vector<HeadTone>& heads, int i) {
    // The list must not be empty; makeContactSheets() checks that before any call. With 26 heads,
    // items 0, 1 and 2 get indices 11, 22 and 7. As 37 is prime, every head is used once before
    // one repeats, unless their number is a multiple of 37.
    return heads[(size_t(i) * 37 + 11) % heads.size()];
}

// Six tones on five outfits that show arms and legs, one row per tone.
std::vector<Cell> skinToneCells(const std::vector<HeadTone>& heads) {
    const int bodies[] = {1, 241, 361, 521, 686};
    std::vector<Cell> cells;
    std::vector<std::string> seen;
    for (const auto& h : heads) {
        // Only the first head of each tone is taken, so the rows follow the order of the heads.
        if (std::find(seen.begin(), seen.end(), h.tone) != seen.end()) continue;
        seen.push_back(h.tone);
        for (int b : bodies)
            cells.push_back({h.tone + " (head " + std::to_string(h.head) + ")", doll(b, h, 1)});
    }
    return cells;
}

// Every outfit that wears something over the hair, on three heads.
std::vector<Cell> headwearCells(const std::string& resDir, const std::vector<HeadTone>& heads) {
    // Each number serves twice: less one as an index into the heads, and as the back hair. The
    // modulo keeps a short list in range: with 20 heads, 26 gives index 25 % 20 = 5.
    const int picks[] = {1, 13, 26};
    std::vector<Cell> cells;
    for (const CategoryInfo& c : categories()) {
        if (c.layer != Layer::Body) continue;
        for (int item = 1; item <= c.items; ++item) {
            const int body = c.pictureNumberOf(item);
            // Checked here because an optional layer that is missing leaves no mark on the sheet,
            // so such outfits would only fill it with cells that show no headwear.
            if (!fs::exists(resDir + "/bodyfront/" + std::to_string(body) + ".png")) continue;
            for (int pick : picks)
                cells.push_back(
                    {c.pictureOf(item), doll(body, heads[size_t(pick - 1) % heads.size()], pick)});
        }
    }
    return cells;
}

} // namespace

// Stops at the first failure and leaves the sheets already written in place. `written` is reset
// only once the recipes and tones have been read, so it means nothing if those fail.
bool makeContactSheets(const std::string& artRoot, const std::string& resDir,
                       const std::string& outDir, int& written, std::string& error) {
    const auto recipes = recipesIn(artRoot, error);
    if (recipes.empty()) {
        // Keeps the reader's own message if there is one and speaks of missing recipes only
        // otherwise.
        if (error.empty()) error = artRoot + "/recipes: no recipes";
        return false;
    }
    const Pictures pictures(resDir);
    const auto heads = headTones(resDir);
    if (heads.empty()) {
        error = resDir + "/traits/head.txt: no skin tones listed";
        return false;
    }
    const auto res = [](const std::string& name) { return name; };
    written = 0;
    std::vector<Cell> buttons;
    for (const auto& r : recipes) {
        std::vector<Cell> cells;
        for (const auto& p : picturesOf(r)) {
            const int i = p.number - r.first;
            // The label is the item's place in its recipe, with the picture number added when the
            // two differ: number 243 in a recipe starting at 241 reads "3 (243)", and number 3 in
            // one starting at 1 reads "3". Pictures with number 0 show their name.
            cells.push_back({p.number
                                 ? std::to_string(i + 1) +
                                       (r.first > 1 ? " (" + std::to_string(p.number) + ")" : "")
                                 : p.name,
                             r.skinMask ? doll(p.number, headFor(heads, i)) : std::vector{p.name}});
            if (r.thumb && p.number - r.first < 8)
                buttons.push_back({p.name, {res("thumb/" + p.name)}});
        }
        // The sheet takes the recipe's file name, so hats.recipe becomes hats.png.
        const std::string stem = fs::path(r.path).stem().string();
        const std::string title = r.skinMask ? r.title + ", each on another head" : r.title;
        if (!writeSheet(pictures, outDir + "/" + stem + ".png", title, cells, 12, kCellW, kCellH,
                        error))
            return false;
        ++written;
    }
    if (!writeSheet(pictures, outDir + "/buttons.png", "Button pictures (first 8 of each)", buttons,
                    16, 128, 128, error))
        return false;
    ++written;

    // Fitting: every outfit on head 1 with back hair 1, then every back hair.
    std::vector<Cell> fit;
    for (const auto& r : recipes)
        if (r.prefix == "body") fit.push_back({r.title, doll(r.first, heads[0], 1)});
    for (const auto& r : recipes)
        if (r.prefix == "hairback")
            for (const auto& p : picturesOf(r)) {
                // The doll is made without back hair, and the picture under test goes in at the
                // front of the stack, which puts it behind everything else.
                auto stack = doll(1, heads[0]);
                stack.insert(stack.begin(), p.name);
                fit.push_back({p.name, stack});
            }
    if (!writeSheet(pictures, outDir + "/fitting.png",
                    "Fitting: head 1 in item 1 of every outfit, then every back hair", fit, 10, 220,
                    310, error))
        return false;
    ++written;
    // Five columns match the five outfits in skinToneCells(), which gives each tone its own row;
    // change the two together.
    if (!writeSheet(pictures, outDir + "/skintones.png", "Skin tones: each on five outfits",
                    skinToneCells(heads), 5, 220, 310, error) ||
        !writeSheet(pictures, outDir + "/headwear.png", "Headwear over the hair, on three heads",
                    headwearCells(resDir, heads), 12, 150, 212, error))
        return false;
    // Counted together, after both sheets have succeeded.
    written += 2;
    return true;
}

} // namespace dressup::art
