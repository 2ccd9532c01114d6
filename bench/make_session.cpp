// dressup_bench_session: writes the scripted sessions the frame-time and memory
// benchmarks play (bench/session.txt and bench/session_twice.txt).
//
// The session, from a fresh progress file, as a player would tap it:
// - every category tab of the character tab, every page of it, three items
//   dressed in each category (the back hair also takes off its hair once);
// - the background and sticker tabs, every page, one choice from each page;
// - ten items unlocked through completed simulated advertisements (the three
//   nun's dresses and three "..." items, which have no free item, a head, a
//   dress, a background and a sticker on pages where nothing is free), each
//   dressed or chosen afterwards;
// - fifty stickers placed, then each dragged from where it appears to its own
//   spot across the lower half of the screen on the start screen;
// - the language switched to English and back, music and button sounds off and
//   on again;
// - My looks: three random looks saved in slots 1 to 3 (the third saved over
//   a look, after the question), each slot put on again, then ten undos and
//   ten redos.
// The second script plays the same session and then opens every category, and
// every page of it, a second time.
//
// Item numbers come from the catalogue; the page layout (items on each page)
// is the scene's, written out below; where placed stickers appear is read from
// the scene's sticker template. Usage: dressup_bench_session OUTDIR SCENE_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "state/catalogue.h"

namespace {

using dressup::CategoryInfo;
using dressup::CostumeCategory;

// The scene's pages: the page buttons' stem and the item count of each page.
struct Pages {
    std::string stem;
    std::vector<int> items;
};

Pages pagesOf(const CategoryInfo& c) {
    switch (c.category) {
    case CostumeCategory::Head:
        return {"Head", {40, 40, 40, 40}};
    case CostumeCategory::Dress:
        return {"Dress", {40, 40, 40, 40}};
    case CostumeCategory::Pajamas:
        return {"Pajama", {40, 40}};
    case CostumeCategory::Suits:
        return {"Suits", {20, 20, 20, 20}};
    case CostumeCategory::Magicgirl:
        return {"Magicgirl", {17, 17, 17, 16}};
    case CostumeCategory::Background:
        return {"Back", {35, 35, 33}};
    case CostumeCategory::Sticker:
        return {"Sticker", {30, 30, 30}};
    default:
        return {"", {c.items}};
    }
}

// The items unlocked through an advertisement, by category and item number.
struct Unlock {
    CostumeCategory category;
    int item;
};
const std::vector<Unlock> kUnlocks{
    {CostumeCategory::Cass, 1},     {CostumeCategory::Cass, 2},   {CostumeCategory::Cass, 3},
    {CostumeCategory::Qita, 1},     {CostumeCategory::Qita, 2},   {CostumeCategory::Qita, 3},
    {CostumeCategory::Head, 41},    {CostumeCategory::Dress, 81}, {CostumeCategory::Background, 71},
    {CostumeCategory::Sticker, 61},
};

constexpr int kStickers = 50;
constexpr int kPause = 6; // frames between taps: a quick player

class Script {
  public:
    void comment(const std::string& text) { out_ << "# " << text << '\n'; }
    void click(const std::string& name) {
        out_ << "click " << name << "\nframes " << kPause << '\n';
    }
    void raw(const std::string& line) { out_ << line << '\n'; }
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
};

void unlock(Script& s, const CategoryInfo& c, int item) {
    s.raw("ad complete");
    s.click(std::string(c.name) + "Lock" + std::to_string(item));
    s.raw("wait 6");
}

// Opens page p (1-based) of a category when it has page buttons.
void openPage(Script& s, const Pages& pages, int p) {
    if (!pages.stem.empty()) s.click(pages.stem + "inpage" + std::to_string(p));
}

// Opens the category's panel: its tab on the character tab, or the back tab.
void openCategory(Script& s, const CategoryInfo& c) {
    if (c.onBackPanel)
        s.click("Backtab" + std::to_string(c.panel));
    else
        s.click("Costab" + std::to_string(c.panel));
}

// Every page of the category; on each, the unlocks that fall on it and the
// item each brought, then the page's picks: the first three free items of the
// category on the first page, the first usable item of every page of the
// background tab, and stickers until fifty are placed.
void playCategory(Script& s, const CategoryInfo& c, int& stickers) {
    const Pages pages = pagesOf(c);
    s.comment(std::string(c.name));
    openCategory(s, c);
    const auto pick = [&](int item) {
        s.click(std::string(c.name) + "Button" + std::to_string(item));
        if (c.category == CostumeCategory::Sticker) ++stickers;
    };
    int first = 1;
    for (std::size_t p = 0; p < pages.items.size(); ++p) {
        const int last = first + pages.items[p] - 1;
        if (p > 0) openPage(s, pages, int(p) + 1);
        for (const Unlock& u : kUnlocks)
            if (u.category == c.category && u.item >= first && u.item <= last) {
                unlock(s, c, u.item);
                pick(u.item);
            }
        const int freeLast = std::min(last, c.lockable() ? c.freeItems : last);
        if (c.category == CostumeCategory::Background) {
            if (first <= freeLast) pick(first);
        } else if (c.category == CostumeCategory::Sticker) {
            for (int item = first; item <= freeLast && stickers < kStickers; ++item)
                pick(item);
        } else if (p == 0) {
            for (int item = 1; item <= std::min(3, freeLast); ++item)
                pick(item);
        }
        first = last + 1;
    }
    // Fewer free stickers than fifty: the first page's again.
    if (c.category == CostumeCategory::Sticker) {
        openPage(s, pages, 1);
        for (int item = 1; stickers < kStickers; ++item)
            pick(item);
    }
}

// Where a placed sticker appears, in screen pixels.
struct Spot {
    int x = 360, y = 640;
};
Spot stickerSpot;

// Sticker k's spot: ten columns by five rows across the lower half of the screen.
void dragSticker(Script& s, int k) {
    const int fromX = stickerSpot.x, fromY = stickerSpot.y;
    const int toX = 40 + (k % 10) * 71, toY = 700 + (k / 10) * 100;
    s.raw("down " + std::to_string(fromX) + " " + std::to_string(fromY));
    for (int step = 1; step <= 8; ++step)
        s.raw("move " + std::to_string(fromX + (toX - fromX) * step / 8) + " " +
              std::to_string(fromY + (toY - fromY) * step / 8));
    s.raw("up");
    s.raw("frames 2");
}

// The template's world position (units of 100 pixels, y up, camera at the
// centre of the 720 x 1280 screen).
bool readStickerSpot(const std::string& sceneDir) {
    std::ifstream in(sceneDir + "/fight/sticker_templates.json");
    try {
        for (const auto& o : nlohmann::json::parse(in))
            if (o.value("name", "") == "Sticker template") {
                const auto& p = o.at("position");
                stickerSpot = {int(std::lround(360 + 100 * p.at(0).get<double>())),
                               int(std::lround(640 - 100 * p.at(1).get<double>()))};
                return true;
            }
    } catch (const std::exception&) {
    }
    return false;
}

// Saves random looks in slots 1 to 3 and then over slot 1 (which asks first),
// puts each slot on again, then walks the history back ten steps and forward
// again.
void myLooks(Script& s) {
    s.comment("my looks: saves, loads, undo and redo");
    struct Save {
        int slot;
        bool asks; // the slot holds a look already
    };
    for (const Save save : {Save{1, false}, Save{2, false}, Save{3, false}, Save{1, true}}) {
        s.click("Titlepanel1Random");
        s.click("Titlepanel1Looks");
        s.click("Lookslot" + std::to_string(save.slot) + "Save");
        if (save.asks) s.click("Lookconfirmyes");
        s.click("Looksclose");
    }
    s.click("Titlepanel1Looks");
    for (int slot = 1; slot <= 3; ++slot)
        s.click("Lookslot" + std::to_string(slot) + "Load");
    s.click("Looksclose");
    for (int i = 0; i < 10; ++i)
        s.click("Titlepanel1Undo");
    for (int i = 0; i < 10; ++i)
        s.click("Titlepanel1Redo");
}

std::string session(bool twice) {
    Script s;
    s.raw("# Generated by dressup_bench_session (bench/make_session.cpp); do not edit.");
    s.raw("frames 10");
    s.click("Titlepanel1Dress");
    int stickers = 0;
    for (const CategoryInfo& c : dressup::categories()) {
        if (c.onBackPanel) continue;
        playCategory(s, c, stickers);
        if (c.category == CostumeCategory::Overalls) s.click("OverallsNone");
    }
    for (const CategoryInfo& c : dressup::categories())
        if (c.onBackPanel) playCategory(s, c, stickers);
    s.comment("back to the start screen; drag every sticker");
    s.click("Donebutton");
    for (int k = 0; k < kStickers; ++k)
        dragSticker(s, k);
    s.comment("language and sounds");
    s.click("Titlepanel1Settings");
    for (const char* name : {"Langen", "Langkr", "Musicswitch", "Musicswitch", "Effectswitch",
                             "Effectswitch", "Setclose"})
        s.click(name);
    myLooks(s);
    if (twice) {
        s.comment("every category and page a second time");
        s.click("Titlepanel1Dress");
        s.click("Backtab1");
        for (const CategoryInfo& c : dressup::categories()) {
            if (c.category == CostumeCategory::Background) s.click("Backtab2");
            if (c.category == CostumeCategory::Sticker) s.click("Backtab3");
            if (!c.onBackPanel) s.click("Costab" + std::to_string(c.panel));
            const Pages pages = pagesOf(c);
            for (std::size_t p = 1; p < pages.items.size(); ++p)
                openPage(s, pages, int(p) + 1);
        }
        s.click("Donebutton");
    }
    s.raw("frames 60");
    return s.text();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dressup_bench_session OUTDIR SCENE_DIR\n");
        return 2;
    }
    if (!readStickerSpot(argv[2])) {
        std::fprintf(stderr, "dressup_bench_session: no sticker template in %s/fight\n", argv[2]);
        return 1;
    }
    for (const bool twice : {false, true}) {
        const std::string path =
            std::string(argv[1]) + (twice ? "/session_twice.txt" : "/session.txt");
        std::ofstream out(path);
        out << session(twice);
        if (!out) {
            std::fprintf(stderr, "dressup_bench_session: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
