/*
 * Enters the shell's components in the type registry, pairing string names with member pointers
 * and methods. The strings stand apart from the C++ identifiers, so renaming a member in C++
 * leaves its registered name as it was. Work done at start or through applyLanguage, such as
 * Localtext::apply, has no op here.
 */
#include "shell/register.h"
#include "platform/core/components.h"
#include "platform/core/field_codecs.h"
#include "shell/donoff.h"
#include "shell/localtext.h"
#include "shell/reset.h"
#include "shell/scenemove.h"
#include "shell/soundmanager.h"
#include "shell/textopen.h"
#include "shell/version.h"

namespace dressup {

void registerShellComponents(TypeRegistry& r) {
    // textopen.cpp matches these lists to text keys by position, so the order of the elements in a
    // field decides which widget gets which text.
    r.add<Textopen>("Textopen")
        .field("title1", &Textopen::title1)
        .field("title2", &Textopen::title2)
        .field("menu", &Textopen::menu)
        .field("backin", &Textopen::backin)
        .field("stickerin", &Textopen::stickerin)
        .field("headin", &Textopen::headin)
        .field("dressin", &Textopen::dressin)
        .field("pajamain", &Textopen::pajamain)
        .field("suitin", &Textopen::suitin)
        .field("magicgirlin", &Textopen::magicgirlin)
        .op("Transopen", &Textopen::Transopen);
    r.add<Tansbutton>("Tansbutton").op("Transgo", &Tansbutton::Transgo);
    r.add<Localtext>("Localtext").field("key", &Localtext::key);
    // Has neither an op nor a start hook: a mark changes when Transopen runs applyLanguage.
    r.add<Languagemark>("Languagemark").field("code", &Languagemark::code);
    r.add<Languagename>("Languagename").field("code", &Languagename::code);

    r.add<Soundmanager>("Soundmanager")
        .field("background", &Soundmanager::background)
        .field("backgroundimage", &Soundmanager::backgroundimage)
        .field("effectimage", &Soundmanager::effectimage)
        .field("Button", &Soundmanager::Button)
        .op("Backgroundon", &Soundmanager::Backgroundon)
        .op("Effecton", &Soundmanager::Effecton)
        .op("Soundimageopen", &Soundmanager::Soundimageopen)
        .op("Soundeffectimageopen", &Soundmanager::Soundeffectimageopen)
        .op("Backsound", &Soundmanager::Backsound)
        .op("Buttonsound", &Soundmanager::Buttonsound);

    // Ascenemove gives the world's schedule and cancel the string "Scenego", so the op's spelling
    // here and in scenemove.cpp must stay the same. A value set in name is overwritten by the next
    // Ascenemove.
    r.add<Scenemove>("Scenemove")
        .field("name", &Scenemove::name)
        .field("Custompanel", &Scenemove::Custompanel)
        .field("Custompaneltext", &Scenemove::Custompaneltext)
        .op("Ascenemove", &Scenemove::Ascenemove)
        .op("Errormove", &Scenemove::Errormove)
        .op("Scenego", &Scenemove::Scenego)
        .op("Custompanelopen", &Scenemove::Custompanelopen);
    // Acts through onStart alone, so it lists no field and no op.
    r.add<Donoff>("Donoff");
    r.add<Version>("Version")
        .field("versiontext", &Version::versiontext)
        .field("count", &Version::count);
    r.add<Test>("Test").op("Delall", &Test::Delall);
}

} // namespace dressup
