#pragma once
// Looks: the My looks panel, the player's saved looks in numbered slots.
//
// Rules:
// - Slots are numbered 1 ... the number of slot objects (Lookslot<n>); an
//   operation with a number outside does nothing.
// - Looksave(n) saves the current look into slot n; when the slot holds a look
//   it first asks, and replaces it only on yes. Lookdelete(n) always asks.
//   Lookload(n) puts slot n's look on (locked items are left off, and the
//   player is told how many). An empty slot loads and deletes nothing.
// - Between a reset and the fresh screen the panel does not open (it closes
//   if it was open) and no slot is saved, worn or deleted: the slots are gone
//   and the look shown is the one erased.
// - Each slot shows a small picture of its look (background, back hair, body,
//   head) and the local time it was saved (unknown outside 2000 ... 2200), or
//   that it is empty; the panel redraws them when it opens and after every
//   change. It shows what the progress file holds.
// - A save or delete that could not be written yet says so, and so does its
//   slot, until it lands: then the panel says it is saved (or deleted). One
//   that went only into this session (a file that cannot be written) says it
//   is kept for this session only, as the panel does when it opens.
// - The texts it writes (the times, "empty", the questions and messages)
//   follow the Trans setting ("en" English, anything else Korean); the fixed
//   labels are the scene's own.
// - Lookopenpicture asks the screen for a captured picture to open (its look
//   is put on as when the picture is dropped on the window); a screen with no
//   picker has the player told to drop one instead.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "looks/look_store.h"

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace dressup {

class Text;
struct Look;

class Looks : public Component {
  public:
    ObjectRef Lookspanel;
    std::vector<ObjectRef> Lookslot;
    ObjectRef Lookconfirm;
    Ref<Text> Lookconfirmtext;
    ObjectRef Custompanel;
    Ref<Text> Custompaneltext;

    void Looksave(std::int32_t n);
    void Lookload(std::int32_t n);
    void Lookdelete(std::int32_t n);
    void Lookspanelopen();
    void Lookspanelclose();
    void Lookconfirmyes();
    void Lookconfirmno();
    void Lookopenpicture();

    void onStart() override;
    void onUpdate() override;

    // Whether a message shown says a change waits and the game keeps trying.
    static bool tellsAWait(const World& world, std::string_view shown);

  private:
    struct Waiting {
        bool deleting = false;
        bool told = false; // that it failed: one on its way into a page's storage is not
    };
    enum class Asking { nothing, replace, erase };
    // A text of the key naming slot n.
    std::string slotText(std::string_view key, int n) const;
    bool inRange(std::int32_t n) const;
    bool available() const;
    void ask(Asking what, std::int32_t n);
    void showSlots();
    void showSlot(int n, const Look* look, std::int64_t savedAt);
    void message(const std::string& text);
    void tellWrite(int n, bool deleting, std::optional<SlotWrite> write);
    void tellWaiting(int n);
    void followWaiting();

    Asking asking_ = Asking::nothing;
    std::int32_t askedSlot_ = 0;
    std::string language_;
    std::map<int, Waiting> waiting_; // the slots whose last change waits to be written
};

void registerLooks(TypeRegistry& r);

} // namespace dressup
