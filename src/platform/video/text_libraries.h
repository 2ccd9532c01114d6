#pragma once
// SDL_ttf and fontconfig, opened at run time instead of linked.
//
// Rules:
// - Linking them, with FreeType, HarfBuzz, GLib and expat behind them, costs
//   every start milliseconds before main is entered. A start-up thread opens
//   SDL_ttf (openTextLibraries) while the scene loads, before the first frame
//   needs it; fontconfig is opened only when a font is not in the fonts' cache
//   (font_lookup.h).
// - Each is opened once per process; every caller after the first waits for
//   that one opening and gets the same answer.
// - One that cannot be opened, or lacks a function, is told once in the log and
//   leaves texts undrawn, or no font found; it is never fatal.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace dressup {

struct TextLibrary {
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_OpenFontRW) openFontRw = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_SetFontWrappedAlign) setWrappedAlign = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) renderWrapped = nullptr;
};
// SDL_ttf, initialised, or null.
const TextLibrary* textLibrary();

struct FontconfigLibrary {
    decltype(&FcInit) init = nullptr;
    decltype(&FcFini) fini = nullptr;
    decltype(&FcNameParse) nameParse = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
};
// Fontconfig, or null.
const FontconfigLibrary* fontconfigLibrary();

// Opens SDL_ttf, for a start-up thread.
void openTextLibraries();

} // namespace dressup
