#pragma once
// Datacharacter: the saved outfit.
//
// Rules:
// - Five integers under the keys of their own names, each reading 0 when absent:
//   "Character1" (1 = an outfit is saved), "Head1", "Body1", "Back1" and
//   "Sticker1" (1-based numbers of the saved items).
// - The last four keys are the very keys of the first flag of each flag store:
//   one stored value, seen by both, read here with the default 0 and there with
//   the flag's own default.
#include <cstdint>
#include <string_view>

#include "state/store.h"

namespace dressup {

class Datacharacter : public Store<Datacharacter> {
  public:
    static constexpr std::string_view kObjectName = "Datacharacter";

    std::int32_t Character1() const;
    void setCharacter1(std::int32_t value);
    std::int32_t Head1() const;
    void setHead1(std::int32_t value);
    std::int32_t Body1() const;
    void setBody1(std::int32_t value);
    std::int32_t Back1() const;
    void setBack1(std::int32_t value);
    std::int32_t Sticker1() const;
    void setSticker1(std::int32_t value);
};

} // namespace dressup
