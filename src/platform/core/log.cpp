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
    // A line that quotes what it was given (a scene's name from a script, say)
    // stays a line, however long that was.
    std::string cut;
    if (message.size() > kLongestText) message = cut = boundedText(message);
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
