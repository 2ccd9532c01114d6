// libFuzzer target: arbitrary bytes as a kept look's text.
//
// Besides what the sanitizers catch, every input must end in one of:
// - refused as a whole, with why, and no look, or
// - a look whose every number lies in its range, which written and read again
//   is the same look with nothing left out.
// Anything else aborts, so libFuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "looks/look.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "look fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

constexpr int kBackHairs = 40;

bool inRange(const dressup::Look& look) {
    using dressup::categoryInfo;
    using C = dressup::CostumeCategory;
    const auto within = [](int n, int last) { return n >= 0 && n <= last; };
    if (!within(look.head, categoryInfo(C::Head).items) || !within(look.hair, kBackHairs) ||
        !within(look.body, categoryInfo(look.bodyCategory).items) ||
        !within(look.background, categoryInfo(C::Background).items) ||
        look.stickers.size() > dressup::kMaxStickers)
        return false;
    for (const auto& s : look.stickers)
        if (!within(s.sticker, categoryInfo(C::Sticker).items) || s.sticker == 0 || !(s.scale > 0))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const dressup::LookReading reading = dressup::readLook(text, kBackHairs);
    if (!reading.look) {
        if (reading.refused.empty()) fault("refused without a reason", std::string(text));
        return 0;
    }
    if (!inRange(*reading.look)) fault("a number out of range was read", std::string(text));
    const std::string again = dressup::writeLook(*reading.look);
    const dressup::LookReading back = dressup::readLook(again, kBackHairs);
    if (!back.look || !(*back.look == *reading.look) || !back.leftOut.empty())
        fault("the look written does not read back the same", again);
    return 0;
}
