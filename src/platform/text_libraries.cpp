/*
 * Loads the text libraries at run time and hands out their function tables. Each accessor passes
 * its own once flag, soname and fill function to openOnce, which loads on the first call and
 * afterwards returns the same table or the same null. A failed load is therefore neither retried
 * nor logged again.
 */
#include "platform/text_libraries.h"

#include <mutex>
#include <string>

#include "platform/log.h"
#include "platform/shared_library.h"

namespace dressup {

namespace {

// Opens a library once and looks up its functions with fill(resolve); null,
// with one log line, when it cannot be opened or lacks one.
template <typename Library, typename Fill>
const Library* openOnce(std::once_flag& once, const char* soname, Fill fill) {
    // These statics exist once per instantiation; each accessor passes a lambda of its own type,
    // so each gets its own table, matching its own flag.
    static Library library;
    static bool ok = false;
    std::call_once(once, [&] {
        std::string why;
        void* handle = openSharedLibrary(soname, why);
        const auto resolve = [&](const char* name, auto& out) {
            return resolveFunction(handle, soname, name, out, why);
        };
        // With a null handle fill is not run, and `why` already holds the reason from
        // openSharedLibrary.
        ok = handle && fill(library, resolve, why);
        if (!ok) logLine("libraries", why);
    });
    return ok ? &library : nullptr;
}

} // namespace

const TextLibrary* textLibrary() {
    static std::once_flag once;
    return openOnce<TextLibrary>(
        once, "libSDL2_ttf-2.0.so.0", [](TextLibrary& l, auto resolve, std::string& why) {
            decltype(&TTF_Init) init = nullptr;
            // The first missing function ends the chain, leaving its name in `why`.
            if (!resolve("TTF_Init", init) || !resolve("TTF_OpenFont", l.openFont) ||
                !resolve("TTF_OpenFontRW", l.openFontRw) ||
                !resolve("TTF_CloseFont", l.closeFont) ||
                !resolve("TTF_SetFontWrappedAlign", l.setWrappedAlign) ||
                !resolve("TTF_RenderUTF8_Blended_Wrapped", l.renderWrapped))
                return false;
            // TTF_Init returns 0 on success; otherwise the whole library counts as unavailable,
            // although its functions were found.
            if (init() != 0) return why = std::string("TTF_Init: ") + SDL_GetError(), false;
            return true;
        });
}

const FontconfigLibrary* fontconfigLibrary() {
    static std::once_flag once;
    return openOnce<FontconfigLibrary>(
        once, "libfontconfig.so.1", [](FontconfigLibrary& l, auto resolve, std::string&) {
            return resolve("FcInit", l.init) && resolve("FcFini", l.fini) &&
                   resolve("FcNameParse", l.nameParse) &&
                   resolve("FcConfigSubstitute", l.configSubstitute) &&
                   resolve("FcDefaultSubstitute", l.defaultSubstitute) &&
                   resolve("FcFontMatch", l.fontMatch) &&
                   resolve("FcPatternGetString", l.patternGetString) &&
                   resolve("FcPatternDestroy", l.patternDestroy);
        });
}

void openTextLibraries() {
    // The result is dropped: this only does the loading early, and later calls get the same table.
    textLibrary();
}

} // namespace dressup
