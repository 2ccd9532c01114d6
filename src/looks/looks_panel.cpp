/*
 * Runs a panel of numbered slots. Its operations check the slot number, act through the world's
 * LookKeeper and its store, then report on the message panel and redraw the slots. Replacing or
 * deleting takes two calls: ask() keeps the question and its slot, and Lookconfirmyes() or
 * Lookconfirmno() settles it. A write that cannot land at once is kept in waiting_, which
 * onUpdate() follows through followWaiting() until the store no longer waits for that slot.
 * Pictures are drawn from what the store holds; waiting_ changes only a slot's line of text.
 */
#include "looks/looks_panel.h"

#include <ctime>
#include <optional>

#include "dressup/allcosclick.h"
#include "looks/look_keeper.h"
#include "looks/look_screen.h"
#include "platform/core/components.h"
#include "platform/core/field_codecs.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/texts/texts.h"
#include "platform/video/display.h"
#include "state/data_controller.h"
#include "state/language.h"

namespace dressup {

namespace {

// A part of a slot by its path of names below it, each name starting with the
// slot's ("Thumb/Back" of Lookslot3 is Lookslot3Thumb/Back).
ObjectRef slotPart(const World& w, ObjectRef slot, std::string_view path) {
    const Object* o = w.get(slot);
    if (!o) return {};
    const std::size_t slash = path.find('/');
    // Only the first name gets the slot's own name as a prefix. Without a slash, find() gives
    // npos, so substr() takes the whole path and the second lookup is skipped.
    ObjectRef at = w.findChild(slot, o->name() + std::string(path.substr(0, slash)));
    if (slash != std::string_view::npos) at = w.findChild(at, path.substr(slash + 1));
    return at;
}

// A null or empty sprite clears the image and makes it transparent, so a part of an earlier look
// does not stay visible. Only alpha changes; the tint is kept.
void setImage(World& w, ObjectRef o, const Sprite* sprite) {
    if (Image* image = w.componentOn<Image>(o)) {
        image->sprite = sprite ? *sprite : Sprite();
        image->color.a = sprite && !sprite->empty() ? 1 : 0;
    }
}

void setText(World& w, ObjectRef o, const std::string& text) {
    if (Text* t = w.componentOn<Text>(o)) t->text = text;
}

// Items count from 1, so item 3 is list[2]. Zero, a negative number or one past the list gives
// nullptr, which setImage() shows as nothing.
const Sprite* itemSprite(const Allcosclick& outfit, CostumeCategory c, int item) {
    const std::vector<Sprite>& list = outfit.sprites(c);
    if (item < 1 || std::size_t(item) > list.size()) return nullptr;
    return &list[std::size_t(item) - 1];
}

// The local time of a slot's save; nullopt outside the years 2000 ... 2200,
// which no save of the game was made in (a file another program wrote, a
// clock gone wrong).
std::optional<std::string> localTime(std::int64_t seconds) {
    // 1999-12-31 and 2201-01-02 in UTC, a day beyond either end for every
    // time zone, before the time is converted at all.
    constexpr std::int64_t kEarliest = 946598400, kLatest = 7289740800;
    if (seconds < kEarliest || seconds > kLatest) return std::nullopt;
    const std::time_t t = std::time_t(seconds);
    std::tm local{};
    // The day of slack above lets some times through that are outside the years locally, so the
    // converted year decides: 1999-12-31 20:00 UTC passes in a zone nine hours ahead and is
    // refused in UTC itself.
    if (!localtime_r(&t, &local) || local.tm_year + 1900 < 2000 || local.tm_year + 1900 > 2200)
        return std::nullopt;
    // The year has four digits by now, so the text is 16 characters, as in 2024-05-01 09:30, and
    // fits with its end.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return buffer;
}
} // namespace

std::string Looks::slotText(std::string_view key, int n) const {
    return say(world(), key, "slot", std::to_string(n));
}

// Also checks available(), which is why the slot operations may dereference world().looks() once
// this is true. The test for n >= 1 comes before the cast, which would turn a negative number into
// a huge one.
bool Looks::inRange(std::int32_t n) const {
    return n >= 1 && std::size_t(n) <= Lookslot.size() && available();
}

bool Looks::available() const {
    const LookKeeper* keeper = world().looks();
    return keeper && !keeper->erased();
}

void Looks::Looksave(std::int32_t n) {
    if (!inRange(n)) return;
    // A filled slot is not written here: the save waits for Lookconfirmyes().
    if (world().looks()->store().slots().count(n)) return ask(Asking::replace, n);
    tellWrite(n, false, world().looks()->saveSlot(n));
    // Comes after tellWrite(), because showSlot() reads waiting_ for the slot's line.
    showSlots();
}

// Turns the outcome of a write into a message and, where needed, an entry in waiting_. No outcome
// at all gives the not-saved message and leaves waiting_ as it was.
void Looks::tellWrite(int n, bool deleting, std::optional<SlotWrite> write) {
    if (!write) return message(say(world(), "looks.not-saved"));
    switch (*write) {
    case SlotWrite::saved:
        // A write that landed settles an older one still waiting for this slot, so followWaiting()
        // does not report it again.
        waiting_.erase(n);
        if (!deleting) message(slotText("looks.saved", n));
        return;
    case SlotWrite::waiting:
        // One entry per slot, for its latest change: a delete after a waiting save turns the entry
        // into a delete that has not been told. It must be there before tellWaiting(), whose at()
        // throws without one.
        waiting_[n] = {deleting, false};
        tellWaiting(n);
        return;
    case SlotWrite::sessionOnly:
        message(slotText(deleting ? "looks.deleted-for-session" : "looks.saved-for-session", n));
        return;
    }
}

void Looks::tellWaiting(int n) {
    Waiting& change = waiting_.at(n);
    // On its way into a page's storage, not failed: told once it lands.
    if (change.told || world().prefs().status().writable) return;
    // followWaiting() comes here on every update while the slot waits; this flag keeps the message
    // from being repeated.
    change.told = true;
    message(slotText(change.deleting ? "looks.delete-waits" : "looks.save-waits", n));
}

bool Looks::tellsAWait(const World& world, std::string_view shown) {
    const LanguageTexts* texts = world.texts();
    if (!texts) return false;
    // The message may have been written before a change of language, so its ending is compared in
    // each language, not just the current one.
    for (const Language& l : texts->languages())
        if (shown.ends_with(texts->say(l.code, "progress.keeps-trying"))) return true;
    return false;
}

void Looks::Lookload(std::int32_t n) {
    if (!inRange(n)) return;
    LookKeeper& keeper = *world().looks();
    const auto look = keeper.slotLook(n, backHairsOf(world()));
    if (!look) return;
    const int locked = keeper.wear(world(), *look);
    // wear() gives the number of locked items left off; at zero the player is told nothing.
    if (locked) message(say(world(), "looks.locked-left-off", "count", std::to_string(locked)));
}

void Looks::Lookdelete(std::int32_t n) {
    if (!inRange(n) || !world().looks()->store().slots().count(n)) return;
    ask(Asking::erase, n);
}

// Holds one question at a time: a new one takes the place of the one before.
void Looks::ask(Asking what, std::int32_t n) {
    asking_ = what;
    askedSlot_ = n;
    if (Text* t = world().get(Lookconfirmtext))
        t->text = slotText(
            what == Asking::replace ? "looks.replace-question" : "looks.delete-question", n);
    // The question sits on the panel: asked from elsewhere, the panel shows too.
    if (const Object* panel = world().get(Lookspanel); panel && !panel->activeSelf())
        Lookspanelopen();
    // A message still up from an earlier save would cover the question.
    world().setActive(Custompanel, false);
    // Comes last, since opening the panel above can itself put up the session-only message, which
    // has just been taken down.
    world().setActive(Lookconfirm, true);
}

void Looks::Lookconfirmyes() {
    // The question is taken out before it is acted on, so a second yes finds Asking::nothing and
    // writes nothing.
    const Asking what = std::exchange(asking_, Asking::nothing);
    world().setActive(Lookconfirm, false);
    // Checked again, because the slots may have been erased while the question was up.
    if (!inRange(askedSlot_)) return;
    LookKeeper& keeper = *world().looks();
    if (what == Asking::replace)
        tellWrite(askedSlot_, false, keeper.saveSlot(askedSlot_));
    else if (what == Asking::erase)
        tellWrite(askedSlot_, true, keeper.store().deleteSlot(askedSlot_));
    showSlots();
}

void Looks::Lookconfirmno() {
    asking_ = Asking::nothing;
    world().setActive(Lookconfirm, false);
}

void Looks::Lookopenpicture() {
    // The hint is shown both without a display and when the display's picker gives false.
    if (Display* display = world().display(); display && display->pickPicture()) return;
    message(say(world(), "looks.drop-picture"));
}

void Looks::Lookspanelopen() {
    if (!available()) return;
    // Drawn before the panel is shown, so it does not come up with old contents.
    showSlots();
    world().setActive(Lookspanel, true);
    if (world().looks()->store().forSessionOnly()) message(say(world(), "looks.session-only"));
}

void Looks::Lookspanelclose() {
    // Answers an open question with no, so it is neither up nor pending when the panel opens
    // again.
    Lookconfirmno();
    world().setActive(Lookspanel, false);
}

void Looks::showSlots() {
    LookKeeper* keeper = world().looks();
    if (!keeper) return;
    const auto slots = keeper->store().slots();
    const int backHairs = backHairsOf(world());
    for (std::size_t i = 0; i < Lookslot.size(); ++i) {
        const int n = int(i) + 1;
        const auto it = slots.find(n);
        if (it == slots.end()) {
            showSlot(n, nullptr, 0);
            continue;
        }
        // A stored look that cannot be read gives no look here, and its slot is drawn as an empty
        // one.
        const LookReading reading = readLook(it->second.look, backHairs);
        showSlot(n, reading.look ? &*reading.look : nullptr, it->second.savedAt);
    }
}

// A null look means an empty slot. n must already be within 1 ... Lookslot.size(), as it indexes
// without a check.
void Looks::showSlot(int n, const Look* look, std::int64_t savedAt) {
    World& w = world();
    const ObjectRef slot = Lookslot[std::size_t(n) - 1];
    const Allcosclick* outfit = w.findComponent<Allcosclick>();
    using C = CostumeCategory;
    // Without the outfit component only the picture stays blank; the time and the buttons still
    // follow the look.
    const bool shown = look && outfit;
    // Background 0 means none was chosen and is drawn with the outfit's white sprite, not left
    // transparent.
    const Sprite* back =
        shown ? (look->background ? itemSprite(*outfit, C::Background, look->background)
                                  : &outfit->white)
              : nullptr;
    setImage(w, slotPart(w, slot, "Thumb/Back"), back);
    setImage(w, slotPart(w, slot, "Thumb/Hair"),
             shown ? itemSprite(*outfit, C::Overalls, look->hair) : nullptr);
    setImage(w, slotPart(w, slot, "Thumb/Body"),
             shown ? itemSprite(*outfit, look->bodyCategory, look->body) : nullptr);
    setImage(w, slotPart(w, slot, "Thumb/Head"),
             shown ? itemSprite(*outfit, C::Head, look->head) : nullptr);
    std::string line =
        !look ? say(w, "looks.empty") : localTime(savedAt).value_or(say(w, "looks.time-unknown"));
    // What the slot shows is what the file holds; a change that failed to
    // reach it is told in its place.
    if (const auto it = waiting_.find(n); it != waiting_.end() && it->second.told)
        line = say(w, it->second.deleting ? "looks.delete-waits-line" : "looks.save-waits-line");
    setText(w, slotPart(w, slot, "Time"), line);
    w.setActive(slotPart(w, slot, "Load"), look != nullptr);
    w.setActive(slotPart(w, slot, "Delete"), look != nullptr);
}

void Looks::message(const std::string& text) {
    if (Text* t = world().get(Custompaneltext)) t->text = text;
    // Off and then on, so a message that comes while another is up activates the panel anew and
    // does not merely change its text.
    world().setActive(Custompanel, false);
    world().setActive(Custompanel, true);
}

void Looks::onStart() {
    language_ = DataController::Instance().Trans();
}

void Looks::onUpdate() {
    if (!available()) {
        // The reset took the slots, and what waited to be written into them.
        waiting_.clear();
        if (const Object* panel = world().get(Lookspanel); panel && panel->activeSelf())
            Lookspanelclose();
        // Leaves before followWaiting(), which uses the keeper without a check.
        return;
    }
    followWaiting();
    // The language may change on the settings panel while the screen is up.
    if (std::string now = DataController::Instance().Trans(); now != language_) {
        // Remembered even while the panel is closed: opening it draws the slots anew, in the new
        // language.
        language_ = std::move(now);
        if (const Object* panel = world().get(Lookspanel); panel && panel->activeSelf())
            showSlots();
    }
}

void Looks::followWaiting() {
    if (waiting_.empty()) return;
    const LookStore& store = world().looks()->store();
    bool changed = false;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const int n = it->first;
        if (store.slotWaits(n)) {
            // Read before tellWaiting() sets told, so the slots are still redrawn in the update in
            // which the failure is told.
            changed = changed || !it->second.told;
            tellWaiting(n);
            ++it;
            continue;
        }
        message(slotText(it->second.deleting ? "looks.deleted" : "looks.saved", n));
        it = waiting_.erase(it);
        changed = true;
    }
    // One redraw after the loop is enough for several slots, and by then the landed entries are
    // gone from waiting_.
    if (const Object* panel = world().get(Lookspanel); changed && panel && panel->activeSelf())
        showSlots();
}

// The names are strings apart from the members, so renaming a member does not change the name it
// is registered under.
void registerLooks(TypeRegistry& r) {
    r.add<Looks>("Looks")
        .field("Lookspanel", &Looks::Lookspanel)
        .field("Lookslot", &Looks::Lookslot)
        .field("Lookconfirm", &Looks::Lookconfirm)
        .field("Lookconfirmtext", &Looks::Lookconfirmtext)
        .field("Custompanel", &Looks::Custompanel)
        .field("Custompaneltext", &Looks::Custompaneltext)
        .op("Looksave", &Looks::Looksave)
        .op("Lookload", &Looks::Lookload)
        .op("Lookdelete", &Looks::Lookdelete)
        .op("Lookspanelopen", &Looks::Lookspanelopen)
        .op("Lookspanelclose", &Looks::Lookspanelclose)
        .op("Lookconfirmyes", &Looks::Lookconfirmyes)
        .op("Lookconfirmno", &Looks::Lookconfirmno)
        .op("Lookopenpicture", &Looks::Lookopenpicture);
}

} // namespace dressup
