#pragma once
// The browser build's ties to its page (tools/web/page/dressup.js).
//
// Rules:
// - The game's files are laid out under kPageRoot. The page fetches those the
//   first screen needs before the game starts; every other is there from the
//   start as an empty file (folder listings see the whole game), fetched the
//   first time it is read (fetchIfMissing), the game waiting meanwhile, or
//   in the background (requestFile) where the game can go on without it.
// - Each frame gives the browser its turn (waitForBrowserFrame): the game's
//   loop runs as on the desktop, suspended between frames.
// - Progress lives in kSaveFolder, kept in the browser's IndexedDB; a write is
//   only landed once persistStorage() has answered true.
#include <string>
#include <vector>

namespace dressup {

inline constexpr const char* kPageRoot = "/game";
inline constexpr const char* kSaveFolder = "/save";

// Fetches path (under kPageRoot) from the page's server when it is one of the
// page's files and not yet here; true when the file is here now.
bool fetchIfMissing(const std::string& path);

// Whether path is here (or is none of the page's files); if not, it is
// fetched meanwhile, and a later call answers true once it has arrived.
bool requestFile(const std::string& path);

// Returns at the browser's next animation frame.
void waitForBrowserFrame();

// Prints "TAG <content>" on the console, the file's bytes in base64 when asked.
void announceFile(const char* tag, const std::string& path, bool base64);

// Writes the save folder to IndexedDB; true once it is there.
bool persistStorage();

// Whether the browser's back button was pressed since the last call; it
// closes the topmost panel, as Esc does.
bool takeBackPress();

// Offers the file to the player as a download named name.
void offerDownload(const std::string& path, const std::string& name);

// Opens the browser's file picker for a PNG; the chosen file is copied into
// the page's files and handed out by takePickedFiles().
void openPicturePicker();

// The files the player picked since the last call.
std::vector<std::string> takePickedFiles();

} // namespace dressup
