// libFuzzer target: arbitrary bytes as a picture whose look is read.
//
// Besides what the sanitizers catch, every input must end in one of:
// - no look, with why, or
// - the look's text, which put into the picture again before its end reads
//   back as the first look of the new picture.
// Anything else aborts, so libFuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "looks/picture_look.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "png chunk fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view png(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto look = dressup::lookInPng(png, why);
    if (!look) {
        if (why.empty()) fault("no look and no reason", "");
        return 0;
    }
    if (look->size() > png.size()) fault("a look longer than its picture", *look);
    // The look found first stays the first found once another is added.
    std::string addWhy;
    const auto again = dressup::withLookChunk(png, "{}", addWhy);
    if (!again) return 0; // a picture without its end takes no chunk
    std::string readWhy;
    const auto reread = dressup::lookInPng(*again, readWhy);
    if (!reread || *reread != *look) fault("adding a look lost the first one", readWhy);
    return 0;
}
