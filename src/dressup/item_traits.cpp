/*
 * Turns a small text table into a hash map keyed by name and axis. Each line is checked in full
 * before it is stored, and a lookup joins its two words just as reading did, so the two places
 * must keep the same key format.
 */
#include "dressup/item_traits.h"

#include <cstdio>
#include <sstream>

#include "platform/core/log.h"
#include "platform/system/regular_file.h"

namespace dressup {

namespace {
bool parseColour(const std::string& text, Color& out) {
    unsigned r = 0, g = 0, b = 0;
    char end = 0;
    // `%2x` is content with one digit, so the `%c` catches what is left over: "#12345z" converts
    // four values instead of three and is refused.
    if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &end) != 3)
        return false;
    // Scales 0..255 to 0..1: #74472f is 116, 71, 47 and becomes about 0.455, 0.278, 0.184.
    out = {r / 255.f, g / 255.f, b / 255.f, 1};
    return true;
}
} // namespace

ItemTraits ItemTraits::read(const std::string& resDir, const std::string& group) {
    ItemTraits out;
    const std::string path = resDir + "/traits/" + group + ".txt";
    std::string text, why;
    if (!readRegularFile(path, kMaxListBytes, text, why)) {
        logLine("traits", path + ": cannot be read (" + why + "); no traits for " + group);
        return out;
    }
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines and comments are passed over, so a logged number matches the
        // line in the file.
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, axis, option, colour, extra;
        ItemTrait trait;
        // Exactly four words are accepted; a fifth one lands in `extra` and the line is refused.
        if (!(words >> name >> axis >> option >> colour) || (words >> extra) ||
            !parseColour(colour, trait.color)) {
            logLine("traits", path + ":" + std::to_string(lineNo) +
                                  ": not `name axis option "
                                  "#rrggbb`; skipped");
            continue;
        }
        trait.option = option;
        // The words hold no blanks, so the joined key is unambiguous. A later line with the same
        // name and axis replaces the earlier one.
        out.traits_[name + " " + axis] = std::move(trait);
    }
    return out;
}

const ItemTrait* ItemTraits::find(std::string_view item, std::string_view axis) const {
    std::string key;
    key.reserve(item.size() + axis.size() + 1);
    key.append(item).append(" ").append(axis);
    const auto it = traits_.find(key);
    // The pointer leads into the table itself, so it must not outlive the table or a new
    // assignment to it.
    return it == traits_.end() ? nullptr : &it->second;
}

} // namespace dressup
