#pragma once
// Menubasic: the small menu utilities of the dress-up screen — the settings
// panel and its reset confirmation, clearing the picture, hiding and showing all
// menus, and capturing the picture to a file.
//
// Rules:
// - The settings panel always opens without the reset question, however it was
//   closed before.
// - Clearing the picture takes every item off the worn look (Allcosclick): the
//   three character layers show nothing and the background is white; stickers,
//   panels and stored values stay.
// - Hiding the menus switches off every menu object and shows the one button
//   that brings them back; showing them switches every menu object on, whatever
//   its state before, and hides that button.
// - A capture is the picture as the player sees it without the menus (the
//   menus, the settings and message panels, and the objects of Capturehide are
//   left out), written as a PNG named after the date and time into the
//   display's pictures folder. The message panel tells the file's name, or why
//   nothing was written.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/video/resources.h"

namespace dressup {

class Text;

class Menubasic : public Component {
  public:
    ObjectRef setpanel;
    // The question asked before all progress is erased.
    ObjectRef resetpanel;
    std::vector<ObjectRef> menuall;
    ObjectRef allopenbutton;
    // The message panel that confirms a capture.
    ObjectRef Custompanel;
    Ref<Text> Custompaneltext;
    // Objects left out of a capture besides the menus and panels above.
    std::vector<ObjectRef> Capturehide;

    void Setpanelopen();
    void Setpanelclose();
    void Resetpanelopen();
    void Resetpanelclose();
    void Delall();
    void Menuallopen();
    void Menuallclose();
    void Capture();

  private:
    void message(const std::string& text);
};

// The file name of a capture taken at the given local time, without folder.
std::string captureFileName(int year, int month, int day, int hour, int minute, int second);

} // namespace dressup
