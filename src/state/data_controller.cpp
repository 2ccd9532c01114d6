/*
 * Each getter and setter goes straight to the preference store under a fixed key, so nothing is
 * cached and a write shows in the next read. Defaults are supplied at the read and are not stored.
 * Gold alone needs conversion: it travels as text, and parseDecimal decides whether that text
 * counts as a number.
 */
#include "state/data_controller.h"

#include "platform/core/log.h"

namespace dressup {

std::int32_t DataController::Move() const {
    return prefs().getInt("Move", 1);
}
void DataController::setMove(std::int32_t value) {
    prefs().setInt("Move", value);
}

std::int32_t DataController::Sticker() const {
    return prefs().getInt("Sticker", 1);
}
void DataController::setSticker(std::int32_t value) {
    prefs().setInt("Sticker", value);
}

std::string DataController::Trans() const {
    return Trans(prefs());
}
std::string DataController::Trans(const PreferenceStore& prefs) {
    return prefs.getString("Trans", "kr");
}
void DataController::setTrans(const std::string& value) {
    prefs().setString("Trans", value);
}

std::int32_t DataController::Soundback() const {
    return prefs().getInt("Soundback", 1);
}
void DataController::setSoundback(std::int32_t value) {
    prefs().setInt("Soundback", value);
}

std::int32_t DataController::Soundeffect() const {
    return prefs().getInt("Soundeffect", 1);
}
void DataController::setSoundeffect(std::int32_t value) {
    prefs().setInt("Soundeffect", value);
}

std::string DataController::Timedate() const {
    return prefs().getString("Timedate", "no");
}
void DataController::setTimedate(const std::string& value) {
    prefs().setString("Timedate", value);
}

mpz_class DataController::Gold() const {
    // Returning here keeps an absent key silent; a key present with empty text goes on, fails to
    // parse and is logged.
    if (!prefs().hasKey("Gold")) return 0;
    const std::string text = prefs().getString("Gold", "");
    mpz_class value;
    if (!parseDecimal(text, value)) {
        logLine("state", "Gold holds \"" + text + "\", not a decimal integer; reading 0");
        return 0;
    }
    return value;
}

void DataController::setGold(const mpz_class& value) {
    prefs().setString("Gold", value.get_str(10));
}

// On failure `out` keeps its old value. One sign is accepted: " -12 " is trimmed to "-12", read as
// 12 and negated, while "-" fails as empty and "+-5" fails at the second sign.
bool parseDecimal(std::string_view text, mpz_class& out) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Checked here because GMP would skip white space between the digits too.
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    // The explicit base 10 makes "010" ten; GMP's base 0 would take the leading zero as octal.
    out.set_str(std::string(text), 10);
    if (negative) out = -out;
    return true;
}

} // namespace dressup
