#include "platform/video/fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace dressup {

std::string findFont(const std::string& pattern) {
    std::string path;
    if (!FcInit()) return path;
    // Fontconfig holds its configuration until FcFini, and the leak checker of the
    // sanitizer build reports part of it at every exit that has not called it.
    static const int finishAtExit = std::atexit([] { FcFini(); });
    (void)finishAtExit;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return path;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

FontFiles findGameFonts(const std::string& family) {
    FontFiles fonts{findFont(family), findFont(family + ":bold")};
    if (fonts.regular.empty())
        logLine("render", "no font " + family + " found (install fonts-nanum)");
    if (fonts.bold.empty()) fonts.bold = fonts.regular;
    return fonts;
}

} // namespace dressup
