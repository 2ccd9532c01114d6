#pragma once
// DataController: the settings record.
//
// Rules:
// - Every setting is read and written at once under the key of its own name:
//   "Move", "Sticker", "Soundback", "Soundeffect" (integers, default 1), "Trans"
//   (text, default "kr"), "Timedate" (text, default "no") and "Gold".
// - Values are stored and returned unchanged; what a value means is the reader's
//   business.
// - Gold is an integer of any size, kept as decimal text: digits, a leading minus
//   when negative, no plus sign, no separators. Reading an absent key gives 0;
//   reading a present text that is not a decimal integer (optional white space
//   around an optional sign and digits) gives 0 and leaves the text as it is.
#include <cstdint>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "state/store.h"

namespace dressup {

class DataController : public Store<DataController> {
  public:
    static constexpr std::string_view kObjectName = "DataController";

    std::int32_t Move() const;
    void setMove(std::int32_t value);
    std::int32_t Sticker() const;
    void setSticker(std::int32_t value);
    std::string Trans() const;
    // Trans read without the record: a reader that only looks (a message's
    // language) makes no DataController object in the scene.
    static std::string Trans(const PreferenceStore& prefs);
    void setTrans(const std::string& value);
    std::int32_t Soundback() const;
    void setSoundback(std::int32_t value);
    std::int32_t Soundeffect() const;
    void setSoundeffect(std::int32_t value);
    mpz_class Gold() const;
    void setGold(const mpz_class& value);
    std::string Timedate() const;
    void setTimedate(const std::string& value);
};

// The integer a decimal text names (white space around, an optional sign, at
// least one digit), or nothing.
bool parseDecimal(std::string_view text, mpz_class& out);

} // namespace dressup
