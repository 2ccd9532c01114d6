#pragma once
// The debug log.
//
// Every line carries the tag of the subsystem that wrote it ("[store] ...",
// "[scene] ...") and goes to stderr. Tests may swap the sink to capture lines;
// nothing else about the log is configurable. Logging never fails and never
// throws; a message is cut like a text widget's text (text_bound.h).
#include <functional>
#include <string>
#include <string_view>

namespace dressup {

using LogSink = std::function<void(std::string_view tag, std::string_view message)>;

void logLine(std::string_view tag, std::string_view message);

// Replaces the sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

} // namespace dressup
