#pragma once
// Baked scenes: a scene as the loader made it from its JSON files, written at
// build time (tools/bake) and read back at start in a few milliseconds, where
// parsing and expanding the files again takes tens.
//
// Rules:
// - A baked scene names every file it was made from with a hash of its
//   content, and the component types and fields it was written with, each with
//   the type of its value. It is used only while all of them are as they were:
//   an edited scene file or a changed component needs no step to take effect.
// - It holds each object as made and, of each component, only the fields the
//   scene data gave; every other field keeps the default of the code reading
//   it, as when the JSON files load.
// - It holds each sprite as the look-up found it, with a hash of each picture
//   list (res/sizes.txt, res/index/) it came from. While the lists are the same
//   files, the sprites are taken as they are, once their folders are seen to
//   hold their files; otherwise they are looked up again.
// - It tells what the scene's first frame draws (first_frame.h) as soon as
//   its sprites are found, while the objects are made.
// - The components' values are kept in parts, each beginning with a
//   component's, which are read side by side once the objects are made.
// - A damaged file (it ends with a checksum of the rest) or one that does not
//   read is never used in part: the world is left empty with the reason, and
//   the caller loads the JSON files.
// - The checks a scene load makes (SceneLoadOptions::checks) run on the world
//   read back as they do on one loaded from the files.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dressup {

class World;
struct SceneRecord;
struct FirstFrame;

inline constexpr const char* kBakedSceneSuffix = ".scene";

// Writes the loaded world of the record's files; returns "" or an error.
std::string writeBakedScene(const World& world, const SceneRecord& record,
                            const std::string& scenesDir, const std::string& path);

// Reads a baked scene into the empty world when every file it was made from
// (under scenesDir) is unchanged; returns "" or why it was not used. The
// record, when given, gets what the bake recorded; firstFrame, when given, is
// called on a thread of the read with what the first frame draws.
std::string readBakedScene(World& world, const std::string& scenesDir, const std::string& path,
                           SceneRecord* record = nullptr,
                           const std::function<void(FirstFrame)>& firstFrame = {});

// FNV-1a, 64 bits: the content hash of scene files and the checksum.
std::uint64_t bakeHash(std::string_view bytes, std::uint64_t seed = 14695981039346656037ull);

} // namespace dressup
