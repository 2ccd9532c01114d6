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

} // namespace dressup
