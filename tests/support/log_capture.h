#pragma once
// Collects the log lines written while it lives, for tests that check what the
// game told the log; the previous sink comes back when it ends.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace dressup::testing {

struct LogCapture {
    std::vector<std::string> lines;
    LogSink previous;

    LogCapture() {
        previous = setLogSink([this](std::string_view tag, std::string_view message) {
            lines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    ~LogCapture() { setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

} // namespace dressup::testing
