#include "platform/core/log.h"

#include "platform/core/text_bound.h"

#include <cstdio>
#include <utility>

namespace dressup {
namespace {
LogSink& sink() {
    static LogSink current;
    return current;
}
} // namespace

void logLine(std::string_view tag, std::string_view message) {
    // A line that quotes what it was given (a scene's name from a script, a
    // file's name of any bytes) stays one line of UTF-8, however long that was
    // and whatever reads the log (a terminal, a page's console, a test).
    std::string line = wellFormedUtf8(message);
    if (line.size() > kLongestText) line = boundedText(line);
    message = line;
    if (sink()) {
        sink()(tag, message);
        return;
    }
    std::fprintf(stderr, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(message.size()),
                 message.data());
}

LogSink setLogSink(LogSink next) {
    return std::exchange(sink(), std::move(next));
}

} // namespace dressup
