/*
 * Turns script text into commands, one line at a time, stopping at the first bad line. Each line
 * loses its comment and outer blanks, its first word picks the kind, and helpers take the
 * remaining words off the front of a view. They fill in one ScriptCommand or leave a short reason,
 * which the main loop prefixes with the line number and command word. The views point into the
 * caller's text; what a command keeps is copied out.
 */
#include "platform/script/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace dressup {

namespace {
std::string_view trim(std::string_view s) {
    // Dropping '\r' lets a script with CRLF line ends parse like one with bare newlines.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Takes the first word off s and trims what is left, so callers can test s.empty() for surplus
// input. With no word left it returns an empty view, which toInt and toNumber reject.
std::string_view nextWord(std::string_view& s) {
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t')
        ++end;
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    s = trim(s);
    return word;
}

bool toInt(std::string_view s, std::int64_t& out) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12x" stops at the x and fails, as does a value beyond 64
    // bits.
    return ec == std::errc() && p == s.data() + s.size();
}

bool toNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "nan", which would pass the range checks in point and wheel because
    // every comparison there is false for it.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool point(std::string_view rest, ScriptCommand& c, std::string& why) {
    double x, y;
    const std::string_view a = nextWord(rest), b = nextWord(rest);
    if (!toNumber(a, x) || !toNumber(b, y) || !rest.empty())
        return why = "expects two numbers X Y", false;
    if (x < -10000 || x > 10000 || y < -10000 || y > 10000)
        return why = "point out of range", false;
    c.x = float(x);
    c.y = float(y);
    return true;
}
// "X Y N [shift]".
bool wheel(std::string_view rest, ScriptCommand& c, std::string& why) {
    const std::string_view x = nextWord(rest), y = nextWord(rest), n = nextWord(rest);
    double notches;
    if (!toNumber(n, notches) || notches < -100 || notches > 100)
        return why = "expects X Y N [shift], N from -100 to 100", false;
    c.notches = float(notches);
    // Only an exact "shift" may follow the three numbers: "10 20 -3 shift" gives -3 notches with
    // shift set, and point then gets "10 20".
    c.shift = rest == "shift";
    if (!rest.empty() && !c.shift) return why = "expects X Y N [shift]", false;
    return point(std::string(x) + " " + std::string(y), c, why);
}

// "X1 Y1 X2 Y2".
bool fingers(std::string_view rest, ScriptCommand& c, std::string& why) {
    const std::string x(nextWord(rest)), y(nextWord(rest));
    const std::string first = x + " " + y;
    // point writes to x and y, so the second finger needs a scratch command. It is given all of
    // rest, so a fifth number fails as surplus.
    ScriptCommand second;
    if (!point(first, c, why) || !point(rest, second, why))
        return why = "expects four numbers X1 Y1 X2 Y2", false;
    c.x2 = second.x;
    c.y2 = second.y;
    return true;
}
} // namespace

bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    using K = ScriptCommand::Kind;
    int lineNo = 0;
    while (!text.empty() || lineNo == 0) {
        // Counted before blank and comment-only lines are skipped, so errors give the line's place
        // in the text.
        ++lineNo;
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) {
            if (text.empty()) break;
            continue;
        }
        std::string_view rest = line;
        const std::string_view word = nextWord(rest);
        ScriptCommand c;
        c.line = lineNo;
        std::string why;
        bool ok = true;
        if (word == "frames") {
            c.kind = K::Frames;
            ok = toInt(rest, c.frames) && c.frames >= 0 && c.frames <= 10'000'000;
            if (!ok) why = "expects a number of frames from 0 to 10000000";
        } else if (word == "wait") {
            c.kind = K::Wait;
            ok = toNumber(rest, c.seconds) && c.seconds >= 0 && c.seconds <= 100000;
            if (!ok) why = "expects seconds from 0 to 100000";
        } else if (word == "tap" || word == "down" || word == "move") {
            c.kind = word == "tap" ? K::Tap : word == "down" ? K::Down : K::Move;
            ok = point(rest, c, why);
        } else if (word == "wheel") {
            c.kind = K::Wheel;
            ok = wheel(rest, c, why);
        } else if (word == "fingers") {
            c.kind = K::Fingers;
            ok = fingers(rest, c, why);
        } else if (word == "up" || word == "lift") {
            c.kind = word == "up" ? K::Up : K::Lift;
            ok = rest.empty();
            if (!ok) why = "takes nothing";
        } else if (word == "click" || word == "ad" || word == "shot" || word == "state" ||
                   word == "key") {
            c.kind = word == "click"   ? K::Click
                     : word == "ad"    ? K::Ad
                     : word == "shot"  ? K::Shot
                     : word == "state" ? K::State
                                       : K::Key;
            // The name is everything left on the line, inner spaces included.
            c.name = std::string(rest);
            ok = !c.name.empty();
            if (!ok) why = "needs a name";
        } else if (word == "call") {
            c.kind = K::Call;
            c.name = std::string(nextWord(rest));
            c.operation = std::string(nextWord(rest));
            ok = !c.name.empty() && !c.operation.empty();
            if (!ok) why = "expects TYPE OPERATION [ARG]";
            if (ok && !rest.empty()) {
                std::int64_t n;
                // Quotes are tested first, so a quoted 42 stays text while a bare 42 becomes an
                // integer. The size test keeps a lone quote from serving as both ends. Without an
                // argument, arg stays monostate.
                if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
                    c.arg = std::string(rest.substr(1, rest.size() - 2));
                else if (toInt(rest, n)) {
                    // 3000000000 fits the 64-bit parse but not arg's int32_t, so it is an error
                    // instead of being narrowed.
                    ok = n >= INT32_MIN && n <= INT32_MAX;
                    if (ok)
                        c.arg = std::int32_t(n);
                    else
                        why = "integer argument out of the 32-bit range";
                } else
                    c.arg = std::string(rest);
            }
        } else {
            ok = false;
            why = "unknown command \"" + std::string(word) + "\"";
        }
        if (!ok) {
            error = "line " + std::to_string(lineNo) + ": " + std::string(word) + ": " + why;
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

} // namespace dressup
