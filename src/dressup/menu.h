#pragma once
// Menu: which panels of the dress-up screen are shown.
//
// Rules:
// - Four levels of panel lists (title panels, back panels, cos panels, the
//   pages of the paged categories); showing number n of a list hides every
//   element in list order, then shows element n - 1. Nothing remembers which
//   panel is open: that is only the panels' active flags.
// - Opening a cos panel, the background tab or the sticker tab fills that
//   category's button pictures first and hides its unlocked items' locks
//   second; the back hair (cos panel 4) has no locks. Page changes refresh
//   nothing.
// - Title panel 1 makes placed stickers movable (Move 1); title panel 2 makes
//   them still (Move 0), moves the character to its dressing place and starts
//   on the Head category, page 1.
// - A number outside its list changes nothing and leaves a log line.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "state/catalogue.h"

namespace dressup {

class Allbuttonimage;

class Menu : public Component {
  public:
    Ref<dressup::Allbuttonimage> Allbuttonimage;
    // The screen's Lockopen, called by its routines' names: the locks build on
    // the outfit, so the screen does not build on the locks.
    Ref<Component> Lockopen;
    std::vector<ObjectRef> Titlepanel;
    ObjectRef player;
    std::vector<ObjectRef> Backpanel;
    std::vector<ObjectRef> Backinpanel;
    std::vector<ObjectRef> Stickerinpanel;
    std::vector<ObjectRef> cospanel;
    std::vector<ObjectRef> Headinpanel;
    std::vector<ObjectRef> Dressinpanel;
    std::vector<ObjectRef> Magicgirlinpanel;
    std::vector<ObjectRef> Suitsinpanel;
    std::vector<ObjectRef> Pajamainpanel;

    void onStart() override;

    void Titlepanelopen(std::int32_t count);
    void Backpanelopen(std::int32_t count);
    void Cospanelopen(std::int32_t count);
    void Headinpanelopen(std::int32_t count);
    void Dressinpanelopen(std::int32_t count);
    void Pajamainpanelopen(std::int32_t count);
    void Suitsinpanelopen(std::int32_t count);
    void Magicgirlinpanelopen(std::int32_t count);
    void Backinpanelopen(std::int32_t count);
    void Stickerinpanelopen(std::int32_t count);
    void Save();

  private:
    bool show(const std::vector<ObjectRef>& list, std::int32_t count, const char* what);
    void refresh(CostumeCategory category);
};

} // namespace dressup
