/*
 * Turns a Look into JSON text and back, and reads or changes the item a look wears in a category.
 * readLook first refuses a text as a whole, by size, nesting, form and version in that order;
 * after that each part is checked on its own and either goes into the look or becomes a line in
 * LeftOut. writeLook leaves out what the reader fills in by default, so the two must agree on
 * those defaults. Nothing is kept between calls.
 */
#include "looks/look.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace dressup {

namespace {
using nlohmann::json;
using C = CostumeCategory;

// A value as a line may quote it: its first characters only, the bytes of a
// text that are not UTF-8 replaced (a look is any text a picture carries).
std::string quotedStart(const json& value) {
    constexpr std::size_t kQuoted = 40;
    // With the library's default handler, dump throws on bytes that are not UTF-8; replacing them
    // keeps a bad value from ending the reading.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() <= kQuoted) return text;
    // Steps back while the first byte cut off continues a character. If a three-byte character
    // starts at byte 39, byte 40 is a continuation, so the cut moves to 39 and the whole character
    // goes.
    std::size_t cut = kQuoted;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "…";
}

// The lines of what was left out, at most kMaxLeftOutLines of them.
class LeftOut {
  public:
    // Past the limit parts are just counted: 40 bad parts give 32 lines and then "8 more parts".
    void add(std::string line) {
        if (lines_.size() < kMaxLeftOutLines)
            lines_.push_back(std::move(line));
        else
            ++more_;
    }
    // Callable on an rvalue only, as it moves the lines out and leaves the collector spent.
    std::vector<std::string> lines() && {
        if (more_ > 0) lines_.push_back(std::to_string(more_) + " more parts");
        return std::move(lines_);
    }

  private:
    std::vector<std::string> lines_;
    std::size_t more_ = 0;
};

// The numbers a category's items run to: the catalogue's, or the screen's for
// the back hair.
int itemsOf(const CategoryInfo& c, int backHairs) {
    return c.category == C::Overalls ? backHairs : c.items;
}

bool isBody(const CategoryInfo& c) {
    return c.layer == Layer::Body;
}

// The number held by `value` when it is a whole number in 1 ... last.
std::optional<int> itemNumber(const json& value, int last) {
    if (!value.is_number_integer()) return std::nullopt;
    // The range is tested in 64 bits, before narrowing: 4294967297 cut to 32 bits first would pass
    // as item 1. An unsigned value too big for 64 signed bits turns negative here and fails the
    // lower bound. 2.0 is already turned away as no integer.
    const auto n = value.get<std::int64_t>();
    if (n < 1 || n > last) return std::nullopt;
    return int(n);
}

// A missing key gives the fallback, while a value that is present but no number, or beyond the
// limit either way, gives nothing. The caller can thus tell an omitted field from a bad one.
std::optional<float> finite(const json& object, const char* key, float fallback, float limit) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > limit) return std::nullopt;
    return float(v);
}

// A sticker of the text, or why it is left out.
std::optional<PlacedSticker> readSticker(const json& s, std::string& why) {
    // The comma sets `why` and then yields the empty result, so each refusal carries its reason.
    if (!s.is_object()) return why = "a sticker that is not an object", std::nullopt;
    const int stickers = categoryInfo(C::Sticker).items;
    const auto number = s.contains("sticker") ? itemNumber(s["sticker"], stickers) : std::nullopt;
    if (!number)
        return why = "a sticker without a picture among 1 ... " + std::to_string(stickers),
               std::nullopt;
    // Far outside the screen or beyond any size is no position of a sticker.
    constexpr float kFar = 1e4f;
    const auto x = finite(s, "x", 0, kFar), y = finite(s, "y", 0, kFar);
    const auto scale = finite(s, "scale", 1, 100), turn = finite(s, "turn", 0, kFar);
    // `finite` bounds the scale on both sides of zero, so zero and negative sizes are caught here,
    // after the conversion to float: 1e-60 has become 0 by now and is left out too.
    if (!x || !y || !scale || !turn || *scale <= 0)
        return why = "sticker " + std::to_string(*number) +
                     " with a position, size or turn "
                     "that is not a number in range",
               std::nullopt;
    const auto mirror = s.find("mirror");
    if (mirror != s.end() && !mirror->is_boolean())
        return why = "sticker " + std::to_string(*number) + " whose mirroring is not true or false",
               std::nullopt;
    return PlacedSticker{*number, *x, *y, *scale, *turn, mirror != s.end() && mirror->get<bool>()};
}

void readItems(const json& items, int backHairs, Look& look, LeftOut& leftOut) {
    if (!items.is_object()) {
        leftOut.add("the items, which are not an object");
        return;
    }
    bool bodySeen = false;
    // The library keeps an object's keys sorted, so the order is alphabetical and not that of the
    // text. Of two valid body items the one whose category name sorts first is worn.
    for (const auto& [name, value] : items.items()) {
        const CategoryInfo* c = categoryByName(name);
        if (!c || c->onBackPanel) {
            leftOut.add("an unknown category " + quotedStart(json(name)));
            continue;
        }
        // Checked before the body slot is claimed, so a body item with a bad number does not keep
        // a later good one out.
        const auto number = itemNumber(value, itemsOf(*c, backHairs));
        if (!number) {
            leftOut.add(name + " " + quotedStart(value) + ", not an item among 1 ... " +
                        std::to_string(itemsOf(*c, backHairs)));
            continue;
        }
        if (c->category == C::Head) {
            look.head = *number;
        } else if (c->category == C::Overalls) {
            look.hair = *number;
        } else if (isBody(*c) && !bodySeen) {
            bodySeen = true;
            look.bodyCategory = c->category;
            look.body = *number;
        } else {
            leftOut.add(name + " " + quotedStart(value) + ", a second body item");
        }
    }
}
} // namespace

int itemIn(const Look& look, CostumeCategory c) {
    switch (categoryInfo(c).layer) {
    case Layer::Head:
        return look.head;
    case Layer::Hairback:
        return look.hair;
    case Layer::Body:
        // The number means something only within its own category: with body 3 in Dress, asking
        // for Dress gives 3 and any other body category gives 0.
        return look.bodyCategory == c ? look.body : 0;
    case Layer::Background:
        return look.background;
    case Layer::Sticker:
        break;
    }
    return 0;
}

void setItem(Look& look, CostumeCategory c, int item) {
    switch (categoryInfo(c).layer) {
    case Layer::Head:
        look.head = item;
        break;
    case Layer::Hairback:
        look.hair = item;
        break;
    case Layer::Body:
        // Taking off an item of a category that is not worn changes nothing: with a Dress on, item
        // 0 of another body category leaves the Dress.
        if (item || look.bodyCategory == c) {
            // An emptied body goes back to the default category, so two looks without a body item
            // compare equal whatever was worn before.
            look.bodyCategory = item ? c : Look{}.bodyCategory;
            look.body = item;
        }
        break;
    case Layer::Background:
        look.background = item;
        break;
    case Layer::Sticker:
        break;
    }
}

std::string writeLook(const Look& look) {
    // Empty parts are not written: the reader takes item numbers from 1 up, and a written 0 would
    // be reported as left out.
    json items = json::object();
    if (look.head) items["Head"] = look.head;
    if (look.hair) items["Overalls"] = look.hair;
    if (look.body) items[std::string(categoryInfo(look.bodyCategory).name)] = look.body;
    // Made an array explicitly, since a plain json value is null and a look without stickers would
    // read back as having a bad list.
    json stickers = json::array();
    for (const PlacedSticker& s : look.stickers) {
        json one{{"sticker", s.sticker}, {"x", s.x}, {"y", s.y}};
        // Untouched sizes, turns and mirrors are left to the reader's defaults.
        if (s.scale != 1) one["scale"] = s.scale;
        if (s.turn != 0) one["turn"] = s.turn;
        if (s.mirror) one["mirror"] = true;
        stickers.push_back(std::move(one));
    }
    return json{{"version", kLookVersion},
                {"items", std::move(items)},
                {"background", look.background},
                {"stickers", std::move(stickers)}}
        .dump();
}

LookReading readLook(std::string_view text, int backHairs) {
    LookReading reading;
    // Tested before parsing, so an oversized text costs no parse.
    if (text.size() > kMaxLookText) {
        reading.refused = "it is longer than any look (" + std::to_string(text.size()) + " bytes)";
        return reading;
    }
    // The parser itself does not recurse; what is nested too deep is
    // dropped as it is read, and the text refused.
    bool tooDeep = false;
    const json j = json::parse(
        text,
        // `depth` counts the values a value starts in: the look itself is in none.
        [&tooDeep](int depth, json::parse_event_t event, const json&) {
            const bool starts = event == json::parse_event_t::object_start ||
                                event == json::parse_event_t::array_start;
            // Once set, the flag stays set and everything after it is dropped. The look starts at
            // depth 0, so 16 nested values (depths 0 to 15) pass and a 17th is refused.
            tooDeep = tooDeep || (starts && depth >= kMaxLookDepth);
            return !tooDeep;
        },
        false);
    // Asked before the test for a discarded value, as dropping values can leave no object behind
    // and the reason given would then be the wrong one.
    if (tooDeep) {
        reading.refused =
            "it is nested deeper than any look (over " + std::to_string(kMaxLookDepth) + ")";
        return reading;
    }
    // The last argument of parse turned exceptions off, so a syntax error arrives as a discarded
    // value.
    if (j.is_discarded() || !j.is_object()) {
        reading.refused = "it is not a look (no JSON object)";
        return reading;
    }
    const auto version = j.find("version");
    // The type is tested first because get throws on a value that is no number, such as a text.
    if (version == j.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kLookVersion) {
        reading.refused = "it is no look of a version this game knows";
        return reading;
    }
    Look look;
    LeftOut leftOut;
    if (const auto items = j.find("items"); items != j.end())
        readItems(*items, backHairs, look, leftOut);
    if (const auto back = j.find("background"); back != j.end()) {
        const int backs = categoryInfo(C::Background).items;
        // 0 is the plain white background of a cleared picture.
        if (back->is_number_integer() && back->get<std::int64_t>() == 0)
            look.background = 0;
        else if (const auto n = itemNumber(*back, backs))
            look.background = *n;
        else
            leftOut.add("background " + quotedStart(*back) + ", not one among 1 ... " +
                        std::to_string(backs));
    }
    if (const auto stickers = j.find("stickers"); stickers != j.end()) {
        if (!stickers->is_array()) {
            leftOut.add("the stickers, which are not a list");
        } else {
            for (const json& s : *stickers) {
                // Counts the stickers accepted so far, so bad ones do not use up the limit. The
                // remainder gets a single line, however many there are.
                if (look.stickers.size() == kMaxStickers) {
                    leftOut.add("the stickers after the first " + std::to_string(kMaxStickers));
                    break;
                }
                std::string why;
                if (auto sticker = readSticker(s, why))
                    look.stickers.push_back(*sticker);
                else
                    leftOut.add(why);
            }
        }
    }
    // Set only here, after the last refusal, so a look is present exactly when `refused` is empty,
    // even if every part was left out.
    reading.look = std::move(look);
    reading.leftOut = std::move(leftOut).lines();
    return reading;
}

} // namespace dressup
