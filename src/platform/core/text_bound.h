#pragma once
// How long a text widget's text may be: longer than any screen shows, short of
// a text whose layout takes seconds and whose picture takes gigabytes.
//
// A text widget holds its text as a BoundedText, so every way a text reaches
// it (a scene's field, a script's call, a translation, a panel's message) is
// cut the same way, and what is drawn is never longer.
#include <cstddef>
#include <string>
#include <string_view>

namespace dressup {

inline constexpr std::size_t kLongestText = 4096; // bytes

// The text itself when it fits; else its first bytes cut at a character's
// start, with "…", within kLongestText in all.
std::string boundedText(std::string_view text);

// The text with what is not well-formed UTF-8 replaced by U+FFFD (one for a
// character cut short, one for each other stray byte), so that a file name or a message of any
// bytes can be written where UTF-8 is expected (a log line, the state's JSON).
std::string wellFormedUtf8(std::string_view text);

class BoundedText {
  public:
    BoundedText() = default;
    explicit BoundedText(std::string_view text) : text_(boundedText(text)) {}
    explicit BoundedText(const std::string& text) : BoundedText(std::string_view(text)) {}
    explicit BoundedText(const char* text) : BoundedText(std::string_view(text)) {}
    BoundedText& operator=(std::string_view text) { return *this = BoundedText(text); }
    BoundedText& operator=(const std::string& text) { return *this = BoundedText(text); }
    BoundedText& operator=(const char* text) { return *this = BoundedText(text); }

    const std::string& str() const { return text_; }
    operator const std::string&() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }

    friend bool operator==(const BoundedText& a, const BoundedText& b) = default;
    friend bool operator==(const BoundedText& a, std::string_view b) { return a.text_ == b; }

  private:
    std::string text_;
};

} // namespace dressup
