#include "platform/core/log.h"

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
    if (sink()) {
        sink()(tag, message);
        return;
    }
    std::fprintf(stderr, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(message.size()),
                 message.data());
}

LogSink setLogSink(LogSink next) { return std::exchange(sink(), std::move(next)); }

} // namespace dressup
