#include "platform/core/text_bound.h"

namespace dressup {

std::string boundedText(std::string_view text) {
    if (text.size() <= kLongestText) return std::string(text);
    constexpr std::string_view kEllipsis = "…";
    std::size_t cut = kLongestText - kEllipsis.size();
    // A UTF-8 continuation byte (10xxxxxx) is never where a character starts.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + std::string(kEllipsis);
}

namespace {
struct Character {
    std::size_t length; // bytes
    bool wellFormed;
};

// The character at the start of `text`: a well-formed one, or the bytes one
// U+FFFD stands for: the longest start of a well-formed character there (a
// character cut short is one), else the one byte (a stray continuation, an
// overlong form, a surrogate, beyond U+10FFFF), as decoders of the web do.
Character characterAt(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) return {1, true};
    std::size_t length = 0;
    // The second byte's range, narrower than 80..BF after the leads that could
    // start an overlong form, a surrogate or a code point past U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = i < text.size() ? byte(i) : 0;
        const bool fits = i == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
        if (!fits) return {i, false};
    }
    return {length, true};
}
} // namespace

std::string wellFormedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Character c = characterAt(text);
        out += c.wellFormed ? text.substr(0, c.length) : "\uFFFD";
        text.remove_prefix(c.length);
    }
    return out;
}

} // namespace dressup
