/*
 * Passes the saved outfit straight through to the preference store, one key per call and with no
 * cached copy. Each setter writes its own key alone, so saving a whole outfit takes several calls.
 */
#include "state/datacharacter.h"

namespace dressup {

std::int32_t Datacharacter::Character1() const {
    return prefs().getInt("Character1", 0);
}
void Datacharacter::setCharacter1(std::int32_t value) {
    prefs().setInt("Character1", value);
}

// Writing 1 to flag 1 of the Head store makes this return 1, since both use "Head1".
std::int32_t Datacharacter::Head1() const {
    return prefs().getInt("Head1", 0);
}
void Datacharacter::setHead1(std::int32_t value) {
    prefs().setInt("Head1", value);
}

std::int32_t Datacharacter::Body1() const {
    return prefs().getInt("Body1", 0);
}
void Datacharacter::setBody1(std::int32_t value) {
    prefs().setInt("Body1", value);
}

std::int32_t Datacharacter::Back1() const {
    return prefs().getInt("Back1", 0);
}
void Datacharacter::setBack1(std::int32_t value) {
    prefs().setInt("Back1", value);
}

std::int32_t Datacharacter::Sticker1() const {
    return prefs().getInt("Sticker1", 0);
}
void Datacharacter::setSticker1(std::int32_t value) {
    prefs().setInt("Sticker1", value);
}

} // namespace dressup
