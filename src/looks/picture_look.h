#pragma once
// The look carried inside a captured picture.
//
// Rules:
// - A capture holds its look as one iTXt chunk with the keyword
//   "dressup-look": uncompressed UTF-8, no language tag, the look's text
//   (look.h). It goes right before IEND, so any PNG reader still shows the
//   picture.
// - Reading takes only a regular PNG file under kMaxPictureBytes: a folder, a
//   FIFO, a device, a huge file or a file that is not a PNG is refused with why,
//   before anything is read from it. Chunks are walked by their lengths, each
//   checked against what is left of the file; a chunk whose CRC does not match
//   is damage.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dressup {

class World;
class LookKeeper;

constexpr std::string_view kLookKeyword = "dressup-look";
// Far above any 720 x 1280 capture.
constexpr std::uint64_t kMaxPictureBytes = 64ull << 20;

// The look's text among a PNG's bytes; nullopt with why.
std::optional<std::string> lookInPng(std::string_view png, std::string& why);
// The PNG's bytes with the look's chunk added before IEND; nullopt with why.
std::optional<std::string> withLookChunk(std::string_view png, std::string_view look,
                                         std::string& why);

// Reads the file's look; nullopt with why.
std::optional<std::string> readPictureLook(const std::string& path, std::string& why);

// Opens a captured picture on the screen: puts its look on and tells the
// player what happened on the message panel.
void openPicture(World& world, LookKeeper& keeper, const std::string& path);

} // namespace dressup
