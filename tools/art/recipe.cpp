/*
 * Turns a recipe's text into a checked Recipe, then lays that out as the pictures to make.
 * readRecipe works line by line and stops at the first bad one; rules that span several lines wait
 * until the whole file has been read. picturesOf lists the explicit items first and the numbered
 * ones after them, asking optionsOfItem which options each numbered item takes. It checks nothing
 * itself and relies on what readRecipe has established, such as axes that have at least one
 * option.
 */
#include "recipe.h"

#include "state/catalogue.h"

#include <fstream>
#include <sstream>

namespace dressup::art {
namespace {

std::string trim(const std::string& s) {
    // Carriage returns count as blank, so a file with Windows line ends reads the same; otherwise
    // an exact comparison such as the one for `clear borders` would fail on the last key of a
    // line.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The whole string has to be the number: for `12px` stoi stops after 2 of 4 characters, so the
// result is false, though `out` already holds 12. Empty or overflowing text throws and ends up
// false too. Callers must not use `out` after a false.
bool toInt(const std::string& s, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` cannot
    // loop. `from` must not be empty; picturesOf passes a name in braces.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string classOf(const std::string& axis, const std::string& option) {
    std::string c = axis + "-" + option;
    // An option may be a path, and a dot or slash would not fit in a class name: axis `top` with
    // option `a/b.svg` becomes `top-a-b-svg`.
    for (char& ch : c)
        if (ch == '/' || ch == '.') ch = '-';
    return c;
}

} // namespace

std::optional<Recipe> readRecipe(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    Recipe r;
    bool givenNumbers = false; // prefix, first or count
    r.path = path;
    int lineNo = 0;
    // Holds lineNo by reference, so a failure found after the loop carries the number of the last
    // line read.
    auto fail = [&](const std::string& why) {
        error = path + ":" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // Cuts at the first `#` wherever it stands, so no value can contain one. The line was
        // counted before this, which keeps reported numbers right across comments and blank lines.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = trim(line);
        if (line.empty()) continue;
        // Tested before the search for `=`, because item lines have none.
        if (line.rfind("item ", 0) == 0) {
            const auto w = words(line);
            NamedPicture p;
            if (w.size() != 5 || !toInt(w[2], p.width) || !toInt(w[3], p.height) || p.width <= 0 ||
                p.height <= 0)
                return fail("expected `item NAME WIDTH HEIGHT FILE`");
            p.name = w[1];
            p.layer = w[4];
            r.pictures.push_back(p);
            continue;
        }
        // Only the first `=` splits the line; later ones stay in the value.
        const auto eq = line.find('=');
        if (eq == std::string::npos) return fail("expected `key = value`");
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        const auto v = words(value);
        if (key.rfind("axis ", 0) == 0) {
            Axis a{trim(key.substr(5)), v};
            if (a.name.empty() || a.options.empty())
                return fail("an axis needs a name and options");
            r.axes.push_back(a);
        } else if (key == "title") {
            r.title = value;
        } else if (key == "category") {
            // The wardrobe's own numbers: the recipe draws exactly its items.
            const CategoryInfo* c = categoryByName(value);
            if (!c) return fail("no category `" + value + "` in the wardrobe");
            r.category = value;
            r.prefix = std::string(c->folder);
            r.first = c->pictureNumberOf(1);
            r.count = c->items;
        } else if (key == "prefix") {
            r.prefix = value;
            givenNumbers = true;
        } else if (key == "first") {
            if (!toInt(value, r.first) || r.first < 1) return fail("first must be a number >= 1");
            givenNumbers = true;
        } else if (key == "count") {
            if (!toInt(value, r.count) || r.count < 1) return fail("count must be a number >= 1");
            givenNumbers = true;
        } else if (key == "size") {
            if (v.size() != 2 || !toInt(v[0], r.width) || !toInt(v[1], r.height) || r.width <= 0 ||
                r.height <= 0)
                return fail("size must be `WIDTH HEIGHT`");
        } else if (key == "view") {
            if (v.size() != 2 || !toInt(v[0], r.viewWidth) || !toInt(v[1], r.viewHeight) ||
                r.viewWidth <= 0 || r.viewHeight <= 0)
                return fail("view must be `WIDTH HEIGHT`");
        } else if (key == "styles") {
            r.styles = v;
        } else if (key == "layers") {
            r.layers = v;
        } else if (key == "thumb_layers") {
            r.thumbLayers = v;
        } else if (key == "cut") {
            if (value != "clear borders") return fail("cut must be `clear borders`");
            r.cutClearBorders = true;
        } else if (key == "front") {
            r.frontLayers = v;
        } else if (key == "skin") {
            if (value != "mask") return fail("skin must be `mask`");
            r.skinMask = true;
        } else if (key == "diecut") {
            if (!toInt(value, r.dieCut) || r.dieCut < 1 || r.dieCut > 16)
                return fail("diecut must be a width of 1 to 16 pixels");
        } else if (key == "traits") {
            r.traits = v;
        } else if (key == "thumb" && value == "fit") {
            r.thumbFits = true;
            // Copies the size read so far, so the `size` line has to stand above this one.
            r.thumb = Frame{0, 0, double(r.width), double(r.height)};
        } else if (key == "thumb") {
            Frame f;
            try {
                // Thrown only to reach the handler below, so a wrong number of values and an
                // unreadable one give the same message.
                if (v.size() != 4) throw 0;
                f = {std::stod(v[0]), std::stod(v[1]), std::stod(v[2]), std::stod(v[3])};
            } catch (...) {
                return fail("thumb must be `X Y WIDTH HEIGHT`");
            }
            if (f.width <= 0 || f.height <= 0) return fail("thumb frame must not be empty");
            r.thumb = f;
        } else {
            return fail("unknown key `" + key + "`");
        }
    }
    if (r.title.empty()) return fail("missing `title`");
    // Checked after the loop because `category` and the three number keys may come in either
    // order.
    if (!r.category.empty() && givenNumbers)
        return fail("a recipe that names its category takes prefix, first and count from it");
    if (r.pictures.empty()) {
        if (r.prefix.empty() || r.count == 0 || r.width == 0 || r.layers.empty())
            return fail("a numbered group needs prefix, count, size and layers");
        // Starts at 1, so a group without axes can have one item. Axes of 5, 4 and 2 options make
        // 40, and a count of 41 is refused, since item 41 would repeat the first.
        long long combos = 1;
        for (const auto& a : r.axes)
            combos *= static_cast<long long>(a.options.size());
        if (combos < r.count)
            return fail("the axes make only " + std::to_string(combos) + " different items, " +
                        std::to_string(r.count) + " are needed");
        for (const auto& t : r.traits) {
            bool known = false;
            for (const auto& a : r.axes)
                known = known || a.name == t;
            if (!known) return fail("trait `" + t + "` names no axis");
        }
        // Just these two lists are checked because picturesOf fills placeholders in no others.
        std::vector<std::string> templated = r.layers;
        templated.insert(templated.end(), r.frontLayers.begin(), r.frontLayers.end());
        for (const auto& layer : templated) {
            for (size_t at = layer.find('{'); at != std::string::npos;
                 at = layer.find('{', at + 1)) {
                const auto end = layer.find('}', at);
                // An unclosed brace yields an empty name, which matches no axis and so fails
                // below.
                const std::string name =
                    end == std::string::npos ? "" : layer.substr(at + 1, end - at - 1);
                bool known = false;
                for (const auto& a : r.axes)
                    known = known || a.name == name;
                if (!known) return fail("layer `" + layer + "` names no axis");
            }
        }
    }
    return r;
}

// Unique for k below the product of the axis sizes: the first option gives back the first digit,
// which fixes the next shift, and so on along the axes. From the product on, the digits start
// over.
std::vector<int> optionsOfItem(const std::vector<Axis>& axes, int k) {
    std::vector<int> digits, out;
    int rest = k;
    for (const auto& a : axes) {
        const int n = static_cast<int>(a.options.size());
        digits.push_back(rest % n);
        rest /= n;
    }
    // Each axis is shifted by the digits before it, weighted by their distance,
    // so two items that agree on a sum of digits still differ in later axes.
    for (size_t j = 0; j < axes.size(); ++j) {
        long shift = 0;
        for (size_t i = 0; i < j; ++i)
            shift += long(digits[i]) * long(j - i);
        // With sizes 3, 3 and 2, item 4 has digits 1, 1, 0. The shifts are 0, 1 and 1*2 + 1*1 = 3,
        // so the options are 1, (1+1)%3 = 2 and (0+3)%2 = 1.
        out.push_back(int((digits[j] + shift) % long(axes[j].options.size())));
    }
    return out;
}

std::vector<Picture> picturesOf(const Recipe& r) {
    std::vector<Picture> out;
    // Explicit pictures get number 0, no classes and a view of 0, which stands for their own size.
    for (const auto& p : r.pictures)
        out.push_back({p.name, 0, p.width, p.height, 0, 0, {p.layer}, {}, {}, {}});
    for (int k = 0; k < r.count; ++k) {
        Picture p;
        p.number = r.first + k;
        p.name = r.prefix + "/" + std::to_string(p.number);
        p.width = r.width;
        p.height = r.height;
        // Each side falls back to the size separately, so numbered pictures leave here with their
        // view filled in.
        p.viewWidth = r.viewWidth ? r.viewWidth : r.width;
        p.viewHeight = r.viewHeight ? r.viewHeight : r.height;
        const auto picked = optionsOfItem(r.axes, k);
        for (size_t i = 0; i < r.axes.size(); ++i) {
            // The class has its slashes and dots rewritten, while `picked` keeps the option as the
            // recipe spells it.
            p.classes.push_back(classOf(r.axes[i].name, r.axes[i].options[picked[i]]));
            p.picked.emplace_back(r.axes[i].name, r.axes[i].options[picked[i]]);
        }
        // Takes the layer by value, so the recipe's template stays intact for the next item. With
        // `gown` picked on axis `cut`, `{cut}.svg` becomes `gown.svg`.
        auto fill = [&](std::string layer) {
            for (size_t i = 0; i < r.axes.size(); ++i)
                layer = replaceAll(layer, "{" + r.axes[i].name + "}", r.axes[i].options[picked[i]]);
            return layer;
        };
        for (const auto& layer : r.layers)
            p.layers.push_back(fill(layer));
        for (const auto& layer : r.frontLayers)
            p.frontLayers.push_back(fill(layer));
        out.push_back(p);
    }
    return out;
}

} // namespace dressup::art
