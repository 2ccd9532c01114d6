#pragma once
// The browser build's ties to its page (tools/web/page/dressup.js).
//
// Rules:
// - The game's files are laid out under kPageRoot. The page fetches those the
//   first screen needs before the game starts; every other is there from the
//   start as an empty file (folder listings see the whole game), fetched in
//   the background when first asked for (requestFile) while the game goes on
//   without it: a picture or a sound shows or plays once it has arrived.
// - The browser calls each frame (callEachBrowserFrame): the game returns to
//   it between frames, and what the frames need lives on the heap meanwhile.
// - Progress lives in the file the page names with --prefs, kept in the
//   browser's IndexedDB; a write is only landed once persistStorage() has told
//   it is there.
// - A script's shots and states go into kScratchFolder whatever path they
//   name, so that a script never writes over the progress (scriptOutput).
#include <functional>
#include <string>
#include <vector>

namespace dressup {

inline constexpr const char* kPageRoot = "/game";
inline constexpr const char* kScratchFolder = "/scratch";

// Where a script's shot or state asked at path is written: in kScratchFolder,
// under the last part of path with only letters, digits, '.', '_' and '-'
// kept ("output" when nothing is left).
std::string scriptOutput(const std::string& path);

// Whether path is here (or is none of the page's files, or could not be
// fetched: it will never come); if not, it is fetched meanwhile, and a later
// call answers true once it has arrived.
bool requestFile(const std::string& path);

// Calls frame() at once and then at each of the browser's animation frames,
// until it returns false; frame owns what it needs, and is let go then.
void callEachBrowserFrame(std::function<bool()> frame);

// Tells the page, once, that a frame showed every picture it drew (the start
// screen whole: "dressup-whole-frame <ms>" on the console).
void tellFrameWhole();

// Prints "TAG <content>" on the console, the file's bytes in base64 when asked.
void announceFile(const char* tag, const std::string& path, bool base64);

// Starts copying the save folder into IndexedDB; done(true) is called once it
// is there, done(false) when the browser refused it. One copy at a time: the
// save folder's owner starts the next once this one has answered.
void persistStorage(std::function<void(bool landed)> done);

// Whether another tab of the game held this page's progress when it opened,
// or took it over, since the last call. The page copies nothing into its
// storage while another tab holds it.
enum class StoreNews { none, heldElsewhere, takenOver };
StoreNews takeStoreNews();

// Asks the page to take the progress over from the tab that holds it: the
// page loads anew and reads it afresh once the other has let it go.
void takeStoreOver();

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
