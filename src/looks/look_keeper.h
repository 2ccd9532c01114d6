#pragma once
// LookKeeper: keeps the player's look, its slots and its history.
//
// Rules:
// - At the end of every frame the keeper takes the dressing screen's look
//   (look_screen.h: the worn look and the placed stickers; no layer is read).
//   A look that differs from the one kept is written at once, before the
//   frame is drawn, so a change is on disk when it shows. While a sticker is
//   held nothing is taken: the drop is the change.
// - A change is one step of the history once it has settled (a sticker let go
//   may still meet the trash can for a moment: the drop and the throw are one
//   step). Undo and redo go back and forth through at most kHistorySteps
//   steps; each is kept as any change is. The history is this run's only.
// - When a dressing screen appears (the start, a reset) the kept look is put
//   back before its first frame is drawn; locked items and parts the screen
//   cannot show are left off, each with one log line.
// - A preview puts a locked item on while its video is offered. It is never
//   kept, saved or made a step: ending it keeps the item (the video was
//   watched, so it is a change like any other) or puts the look back as it was.
//   A preview ends when its waiting panel is closed by anything, too.
// - Slots hold looks saved by the player; reset erases the kept look, the
//   slots and the history, and until the fresh screen no slot is saved.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "looks/look.h"
#include "looks/look_store.h"
#include "platform/core/handle.h"

namespace dressup {

class World;
class Allcosclick;

constexpr std::size_t kHistorySteps = 200;

class LookKeeper {
  public:
    // `clock` gives the time a slot is saved at (seconds since 1970).
    explicit LookKeeper(LookStore& store, std::function<std::int64_t()> clock = nullptr);

    // Reads the screen at the end of each of the world's frames.
    void attach(World& world);
    void afterFrame(World& world);

    const Look* current() const { return screen_.empty() ? nullptr : &kept_; }
    LookStore& store() { return store_; }

    bool canUndo() const { return !undo_.empty() || kept_ != stepStart_; }
    bool canRedo() const { return !redo_.empty() && kept_ == stepStart_; }
    void undo(World& world);
    void redo(World& world);

    // Puts a look on as the player's change (a slot loaded, a picture opened);
    // returns how many of its items were left off as locked.
    int wear(World& world, const Look& look);
    // Reads a look's text and wears it; nullopt when the text is refused.
    std::optional<int> wearText(World& world, const std::string& text);

    // nullopt when there is no look to save (no dressing screen, a reset).
    std::optional<SlotWrite> saveSlot(int slot);
    std::optional<Look> slotLook(int slot, int backHairs) const;

    void beginPreview(World& world, std::int32_t itemCode, ObjectRef waitingPanel);
    void endPreview(World& world, bool keep);
    bool previewing() const { return preview_.has_value(); }

    // Runs once, right after the next dressing screen's kept look is put back
    // (a picture opened at start goes over it).
    void afterRestore(std::function<void(World&)> then) { afterRestore_ = std::move(then); }

    // The game's reset: the kept look, the slots and the history go. Until the
    // fresh screen appears the look shown is no longer the player's: nothing
    // is kept, saved or worn.
    void eraseAll();
    bool erased() const { return erased_; }

  private:
    void restoreKeptLook(World& world);
    void closeStep();
    void apply(World& world, const Look& look);
    void keep(const Look& look);

    LookStore& store_;
    std::function<std::int64_t()> clock_;
    Ref<Allcosclick> screen_;
    Look kept_;      // what the screen showed at the end of the last frame
    Look stepStart_; // the look before the step now being made
    std::deque<Look> undo_, redo_;
    struct Preview {
        Look before;
        ObjectRef panel;
    };
    std::optional<Preview> preview_;
    bool erased_ = false; // until the next dressing screen
    std::function<void(World&)> afterRestore_;
};

} // namespace dressup
