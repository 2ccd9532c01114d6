/*
 * Follows the dressing screen from frame to frame, stores its look when it differs from the last
 * one, and cuts the changes into undo steps. afterFrame drives this: a new screen gets the stored
 * look put back, and later frames are read, kept and, once settled, closed as a step. While kept_
 * and stepStart_ differ a step is open; undo, wear and a preview close it first, and redo waits
 * until it is closed.
 */
#include "looks/look_keeper.h"

#include <chrono>
#include <utility>

#include "dressup/allcosclick.h"
#include "looks/look_screen.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/catalogue.h"

namespace dressup {

namespace {
constexpr std::string_view kTag = "looks";

std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void logLeftOut(const std::string& what, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        logLine(kTag, what + ": left off " + line);
}
} // namespace

LookKeeper::LookKeeper(LookStore& store, std::function<std::int64_t()> clock)
    : store_(store), clock_(clock ? std::move(clock) : secondsNow) {}

// The hook holds the keeper and the world by reference, so the keeper must live as long as the
// world runs its frames.
void LookKeeper::attach(World& world) {
    world.addFrameHook([this, &world] { afterFrame(world); });
}

void LookKeeper::keep(const Look& look) {
    kept_ = look;
    store_.keep(writeLook(look));
}

// With A at the step's start and B kept, A goes on undo_ and B becomes the next start; equal looks
// make no step. A new step clears redo_, whose looks followed from the state just left.
void LookKeeper::closeStep() {
    if (kept_ == stepStart_) return;
    undo_.push_back(stepStart_);
    if (undo_.size() > kHistorySteps) undo_.pop_front();
    redo_.clear();
    stepStart_ = kept_;
}

void LookKeeper::afterFrame(World& world) {
    Allcosclick* outfit = world.findComponent<Allcosclick>();
    if (!outfit) {
        screen_ = {};
        return;
    }
    if (const Ref<Allcosclick> seen = outfit->self<Allcosclick>(); seen != screen_) {
        screen_ = seen;
        restoreKeptLook(world);
        // Emptied before it runs, so a callback that it registers itself stays for the next
        // screen.
        if (afterRestore_) std::exchange(afterRestore_, nullptr)(world);
        return;
    }
    if (erased_) return;
    if (preview_) {
        if (world.get(preview_->panel) && world.get(preview_->panel)->activeInHierarchy()) return;
        // The waiting panel went another way (Esc, a close button): the video
        // was not watched.
        endPreview(world, false);
    }
    const auto now = readScreenLook(world);
    if (!now || now->held) return;
    if (now->look != kept_) keep(now->look);
    if (now->settled) closeStep();
}

void LookKeeper::restoreKeptLook(World& world) {
    undo_.clear();
    redo_.clear();
    preview_.reset();
    erased_ = false;
    if (const auto text = store_.kept()) {
        const LookReading reading = readLook(*text, backHairsOf(world));
        logLeftOut("the kept look", reading.leftOut);
        if (reading.look) {
            logLeftOut("the kept look", putOnScreen(world, *reading.look).leftOut);
        } else {
            logLine(kTag, "the kept look is not put back: " + reading.refused);
        }
    }
    // The screen as it is now is the start; what was left off stays in the
    // file until the player changes the look.
    const auto now = readScreenLook(world);
    // Read from the screen, not the text: a part left off would otherwise count as a change on the
    // next frame and overwrite the file.
    kept_ = stepStart_ = now ? now->look : Look{};
}

// The caller has already moved the history, so both looks are set here and the next frame finds no
// new step. The screen is read back because locked parts may have been left off.
void LookKeeper::apply(World& world, const Look& look) {
    logLeftOut("the look", putOnScreen(world, look).leftOut);
    const auto now = readScreenLook(world);
    keep(now ? now->look : look);
    stepStart_ = kept_;
}

void LookKeeper::undo(World& world) {
    if (preview_ || erased_ || screen_.empty()) return;
    // A change not yet settled becomes a step first, so it is what undo takes back and redo can
    // return.
    closeStep();
    if (undo_.empty()) return;
    redo_.push_back(kept_);
    const Look target = std::move(undo_.back());
    undo_.pop_back();
    apply(world, target);
}

void LookKeeper::redo(World& world) {
    if (preview_ || erased_ || screen_.empty()) return;
    if (!canRedo()) return;
    // No trimming is needed: undo and redo move one entry between the queues, so together they
    // never hold more than kHistorySteps.
    undo_.push_back(kept_);
    const Look target = std::move(redo_.back());
    redo_.pop_back();
    apply(world, target);
}

int LookKeeper::wear(World& world, const Look& look) {
    if (preview_ || erased_) return 0;
    closeStep();
    const PutOn put = putOnScreen(world, look);
    logLeftOut("the look", put.leftOut);
    // Kept and made a step at the end of this frame, as any change.
    return put.lockedLeftOff;
}

std::optional<int> LookKeeper::wearText(World& world, const std::string& text) {
    const LookReading reading = readLook(text, backHairsOf(world));
    if (!reading.look) {
        logLine(kTag, "the look is refused: " + reading.refused);
        return std::nullopt;
    }
    logLeftOut("the look", reading.leftOut);
    return wear(world, *reading.look);
}

std::optional<SlotWrite> LookKeeper::saveSlot(int slot) {
    if (screen_.empty() || erased_) return std::nullopt;
    // A preview is not the player's look: the look before it is saved.
    const Look& look = preview_ ? preview_->before : kept_;
    return store_.saveSlot(slot, {writeLook(look), clock_()});
}

std::optional<Look> LookKeeper::slotLook(int slot, int backHairs) const {
    const auto slots = store_.slots();
    const auto it = slots.find(slot);
    if (it == slots.end()) return std::nullopt;
    LookReading reading = readLook(it->second.look, backHairs);
    logLeftOut("slot " + std::to_string(slot), reading.leftOut);
    if (!reading.look)
        logLine(kTag, "slot " + std::to_string(slot) + " is refused: " + reading.refused);
    return std::move(reading.look);
}

void LookKeeper::beginPreview(World& world, std::int32_t itemCode, ObjectRef waitingPanel) {
    if (preview_ || erased_ || screen_.empty()) return;
    const auto item = itemOfCode(itemCode);
    if (!item) return;
    Allcosclick* outfit = world.findComponent<Allcosclick>();
    if (!outfit) return;
    // What the player made before the tap is kept and is a step of its own.
    if (const auto now = readScreenLook(world); now && !now->held && now->look != kept_)
        keep(now->look);
    closeStep();
    // Set before the item goes on, so that the look to return to is the one without it.
    preview_ = Preview{kept_, waitingPanel};
    outfit->dress(item->category->category, item->item);
}

void LookKeeper::endPreview(World& world, bool keepItem) {
    if (!preview_) return;
    const Look before = std::move(preview_->before);
    preview_.reset();
    if (keepItem) return; // the next frame's read keeps the item as a change
    putOnScreen(world, before);
    // Both are set so the next frame sees no change; the store needs no write, as nothing was kept
    // during the preview.
    kept_ = stepStart_ = before;
}

void LookKeeper::eraseAll() {
    store_.eraseAll();
    undo_.clear();
    redo_.clear();
    preview_.reset();
    // Stops afterFrame before it reads, so a change on the old screen is not written into the
    // emptied store.
    erased_ = true;
}

} // namespace dressup
