/*
 * Ties text names to member pointers, so that fields and operations can be reached by name. Each
 * add starts a type, and the field and op calls chained to it belong to that type. The names are
 * plain strings that the compiler does not check against the members: a renamed member can keep
 * its old text name, while a changed string breaks whatever still uses the old one.
 */
#include "dressup/allbuttonimage.h"
#include "dressup/background.h"
#include "dressup/backkey.h"
#include "dressup/characterload.h"
#include "dressup/menu.h"
#include "dressup/menubasic.h"
#include "dressup/randomcharacter.h"
#include "dressup/register.h"
#include "dressup/sticker.h"
#include "dressup/wornmark.h"
#include "platform/core/components.h"
#include "platform/core/field_codecs.h"

namespace dressup {

void registerScreenComponents(TypeRegistry& r) {
    // Every name here equals its member's, letter for letter, capitals included: cospanel is the
    // field, Cospanelopen the operation.
    r.add<Menu>("Menu")
        .field("Allbuttonimage", &Menu::Allbuttonimage)
        .field("Titlepanel", &Menu::Titlepanel)
        .field("player", &Menu::player)
        .field("Backpanel", &Menu::Backpanel)
        .field("Backinpanel", &Menu::Backinpanel)
        .field("Stickerinpanel", &Menu::Stickerinpanel)
        .field("cospanel", &Menu::cospanel)
        .field("Headinpanel", &Menu::Headinpanel)
        .field("Dressinpanel", &Menu::Dressinpanel)
        .field("Magicgirlinpanel", &Menu::Magicgirlinpanel)
        .field("Suitsinpanel", &Menu::Suitsinpanel)
        .field("Pajamainpanel", &Menu::Pajamainpanel)
        .op("Titlepanelopen", &Menu::Titlepanelopen)
        .op("Backpanelopen", &Menu::Backpanelopen)
        .op("Cospanelopen", &Menu::Cospanelopen)
        .op("Headinpanelopen", &Menu::Headinpanelopen)
        .op("Dressinpanelopen", &Menu::Dressinpanelopen)
        .op("Pajamainpanelopen", &Menu::Pajamainpanelopen)
        .op("Suitsinpanelopen", &Menu::Suitsinpanelopen)
        .op("Magicgirlinpanelopen", &Menu::Magicgirlinpanelopen)
        .op("Backinpanelopen", &Menu::Backinpanelopen)
        .op("Stickerinpanelopen", &Menu::Stickerinpanelopen)
        .op("Save", &Menu::Save);

    r.add<Menubasic>("Menubasic")
        .field("setpanel", &Menubasic::setpanel)
        .field("resetpanel", &Menubasic::resetpanel)
        .field("menuall", &Menubasic::menuall)
        .field("allopenbutton", &Menubasic::allopenbutton)
        .field("Custompanel", &Menubasic::Custompanel)
        .field("Custompaneltext", &Menubasic::Custompaneltext)
        .field("Capturehide", &Menubasic::Capturehide)
        .op("Setpanelopen", &Menubasic::Setpanelopen)
        .op("Setpanelclose", &Menubasic::Setpanelclose)
        .op("Resetpanelopen", &Menubasic::Resetpanelopen)
        .op("Resetpanelclose", &Menubasic::Resetpanelclose)
        .op("Delall", &Menubasic::Delall)
        .op("Menuallopen", &Menubasic::Menuallopen)
        .op("Menuallclose", &Menubasic::Menuallclose)
        .op("Capture", &Menubasic::Capture);

    // Without a field call the type offers only its operation; a member added to the class stays
    // unreachable by name until it is listed here.
    r.add<Characterload>("Characterload").op("Characteropen1", &Characterload::Characteropen1);

    r.add<Background>("Background")
        .field("backgrounob", &Background::backgrounob)
        .op("Backopen", &Background::Backopen);

    // Stickeropen takes the sticker number as a 32-bit integer, so a call by name has to supply
    // one.
    r.add<Sticker>("Sticker")
        .field("skick", &Sticker::skick)
        .op("Stickeropen", &Sticker::Stickeropen);

    // Only the picture is a field. The mark objects are built by onStart, so they are not listed.
    r.add<Wornmark>("Wornmark").field("sprite", &Wornmark::sprite);

    r.add<Backkey>("Backkey")
        .field("panels", &Backkey::panels)
        .field("closers", &Backkey::closers)
        .op("Back", &Backkey::Back);

    r.add<Randomcharacter>("Randomcharacter").op("Randomopen", &Randomcharacter::Randomopen);
}

} // namespace dressup
