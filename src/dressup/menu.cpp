/*
 * Switches numbered panels of the dress-up screen and brings the buttons of the opened category up
 * to date. The public methods go through one range-checked routine that hides a whole list and
 * shows one element; where it succeeds, the title, back and cos panels add their own follow-up
 * work. Opening title panel 2 cascades into the cos panels and head pages, while the start opens
 * title panel 1 and back panel 1.
 */
#include "dressup/menu.h"

#include <string>

#include "dressup/allbuttonimage.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/stores.h"

namespace dressup {

namespace {
// The character's place while it is dressed: its canvas then sits between the
// tabs, above the item grid.
constexpr Vec3 kDressingPosition{0, 1.14f, 0};
} // namespace

// The two components are looked up before the panels are opened, because opening a back panel may
// refresh a category through them; with the order reversed, that first refresh would find neither.
void Menu::onStart() {
    if (auto* a = world().findComponent<dressup::Allbuttonimage>())
        Allbuttonimage = a->self<dressup::Allbuttonimage>();
    if (Component* l = world().findComponent("Lockopen")) Lockopen = l->self<Component>();
    Titlepanelopen(1);
    Backpanelopen(1);
}

// Returns whether the number was in the list, so callers can hold back their follow-up work.
// Numbers start at 1: count 3 shows element 2. The chosen panel is hidden with the rest and then
// shown, so reopening an open panel switches it off and on again.
bool Menu::show(const std::vector<ObjectRef>& list, std::int32_t count, const char* what) {
    if (count < 1 || std::size_t(count) > list.size()) {
        logLine("menu", std::string(what) + " " + std::to_string(count) + " does not exist (" +
                            std::to_string(list.size()) + " in the list)");
        return false;
    }
    for (ObjectRef panel : list)
        world().setActive(panel, false);
    world().setActive(list[std::size_t(count) - 1], true);
    return true;
}

void Menu::refresh(CostumeCategory category) {
    if (auto* pictures = world().get(Allbuttonimage)) pictures->fill(category);
    const CategoryInfo& info = categoryInfo(category);
    if (!info.lockable()) return;
    if (Component* locks = world().get(Lockopen)) {
        // The lock routine is picked by the name kept in the category's entry; a non-empty string
        // coming back is an error and is logged, and the panel stays open.
        const std::string error = world().call(*locks, info.lockRoutine, nullptr, nullptr);
        if (!error.empty()) logLine("menu", error);
    }
}

void Menu::Titlepanelopen(std::int32_t count) {
    if (!show(Titlepanel, count, "title panel")) return;
    if (count == 1) {
        DataController::Instance().setMove(1);
    } else if (count == 2) {
        DataController::Instance().setMove(0);
        world().setWorldPosition(player, kDressingPosition);
        // Goes through the public methods, so the category of cos panel 1 gets its pictures and
        // locks refreshed as if the player had opened it.
        Cospanelopen(1);
        Headinpanelopen(1);
    }
}

void Menu::Backpanelopen(std::int32_t count) {
    if (!show(Backpanel, count, "back panel")) return;
    // A panel number that belongs to no category on the back panels is still shown; there is just
    // nothing to refresh.
    for (const CategoryInfo& c : categories())
        if (c.onBackPanel && c.panel == count) refresh(c.category);
}

void Menu::Cospanelopen(std::int32_t count) {
    if (!show(cospanel, count, "cos panel")) return;
    if (const CategoryInfo* c = categoryByCosPanel(count)) refresh(c->category);
}

void Menu::Headinpanelopen(std::int32_t count) {
    show(Headinpanel, count, "head page");
}
void Menu::Dressinpanelopen(std::int32_t count) {
    show(Dressinpanel, count, "dress page");
}
void Menu::Pajamainpanelopen(std::int32_t count) {
    show(Pajamainpanel, count, "pajama page");
}
void Menu::Suitsinpanelopen(std::int32_t count) {
    show(Suitsinpanel, count, "suit page");
}
void Menu::Magicgirlinpanelopen(std::int32_t count) {
    show(Magicgirlinpanel, count, "magic girl page");
}
void Menu::Backinpanelopen(std::int32_t count) {
    show(Backinpanel, count, "background page");
}
void Menu::Stickerinpanelopen(std::int32_t count) {
    show(Stickerinpanel, count, "sticker page");
}

// Goes by way of title panel 1, so Move is set to 1 as well.
void Menu::Save() {
    Titlepanelopen(1);
}

} // namespace dressup
