/*
 * Loads SDL_ttf and fontconfig by file name and hands out tables of their functions. Each accessor
 * keeps its outcome in a static local, a failure included, so a library that did not load is not
 * tried again.
 */
#include "platform/video/text_libraries.h"

#include <string>

#include "platform/core/log.h"
#include "platform/system/shared_library.h"

namespace dressup {

namespace {
// The library as loaded, told once in the log when it cannot serve.
template <typename Functions> LoadedLibrary<Functions> told(LoadedLibrary<Functions> loaded) {
    // Runs inside the statics' initialisers, so the line is logged once however often the
    // accessors are called.
    if (!loaded.ok) logLine("libraries", loaded.why);
    return loaded;
}
} // namespace

const TextLibrary* textLibrary() {
    static const LoadedLibrary<TextLibrary> loaded = told(loadLibrary<TextLibrary>(
        "libSDL2_ttf-2.0.so.0", [](TextLibrary& l, auto resolve, std::string& why) {
            decltype(&TTF_Init) init = nullptr;
            if (!resolve("TTF_Init", init) || !resolve("TTF_OpenFont", l.openFont) ||
                !resolve("TTF_OpenFontRW", l.openFontRw) ||
                !resolve("TTF_CloseFont", l.closeFont) ||
                !resolve("TTF_SetFontWrappedAlign", l.setWrappedAlign) ||
                !resolve("TTF_RenderUTF8_Blended_Wrapped", l.renderWrapped))
                return false;
            // Reached only when every function was found. A failed start counts as a failed load,
            // with SDL's reason in why.
            if (init() != 0) return why = std::string("TTF_Init: ") + SDL_GetError(), false;
            return true;
        }));
    return loaded.get();
}

const FontconfigLibrary* fontconfigLibrary() {
    static const LoadedLibrary<FontconfigLibrary> loaded = told(loadLibrary<FontconfigLibrary>(
        "libfontconfig.so.1", [](FontconfigLibrary& l, auto resolve, std::string&) {
            // FcInit is only looked up here, not called, unlike TTF_Init above.
            return resolve("FcInit", l.init) && resolve("FcFini", l.fini) &&
                   resolve("FcNameParse", l.nameParse) &&
                   resolve("FcConfigSubstitute", l.configSubstitute) &&
                   resolve("FcDefaultSubstitute", l.defaultSubstitute) &&
                   resolve("FcFontMatch", l.fontMatch) &&
                   resolve("FcPatternGetString", l.patternGetString) &&
                   resolve("FcPatternDestroy", l.patternDestroy);
        }));
    return loaded.get();
}

void openTextLibraries() {
    // The result is dropped: the call is made to fill the static before a frame asks for it.
    textLibrary();
}

} // namespace dressup
