// libFuzzer target: arbitrary bytes as a script for the script driver.
//
// Besides what the sanitizers catch, every input must end in one of:
// - the script parses, into commands whose lines exist and ascend, or
// - one message "line N: ..." naming a line of the input, and no more
//   commands than the lines before it.
// Anything else aborts, so libFuzzer keeps the input.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script/script.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "script fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<dressup::ScriptCommand> commands;
    std::string error;
    const bool parsed = dressup::parseScript(text, commands, error);

    int previous = 0;
    for (const auto& command : commands) {
        if (command.line <= previous || command.line > lines)
            fault("a command has a line out of order", std::to_string(command.line));
        previous = command.line;
    }
    if (parsed) {
        if (!error.empty()) fault("a parsed script has an error", error);
        return 0;
    }
    if (error.rfind("line ", 0) != 0) fault("a rejection names no line of the script", error);
    int line = 0;
    const char* const last = error.data() + error.size();
    const auto [end, ec] = std::from_chars(error.data() + 5, last, line);
    const std::string_view reason(end, std::size_t(last - end));
    if (ec != std::errc() || reason.substr(0, 2) != ": " || reason.size() == 2 || line < 1 ||
        line > lines)
        fault("a rejection names no line of the script, or no reason", error);
    if (line <= previous) fault("a command came from the line that was rejected", error);
    return 0;
}
