// Scene files that once stopped the game for good: values nested deeper than
// the loader's walks may go, and paths that name a FIFO, a device or a huge
// file. Each is refused with the loading error's usual message, at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/game_texts.h"
#include "../support/log_capture.h"
#include "../support/test_world.h"
#include "game_process.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

std::string nested(int depth, const std::string& inside) {
    return std::string(std::size_t(depth), '[') + inside + std::string(std::size_t(depth), ']');
}

// A scene whose Text holds `value` in a field of its own.
std::string sceneWith(const std::string& value) {
    return R"({"objects": [{"name": "T", "rect": [0, 0, 9, 9], "components": [{"type": "Text", )"
           R"("text": "a", "extra": )" +
           value + "}]}]}";
}

struct Case {
    const char* name;
    // Puts the scene "bad" (and what it includes) into the folder.
    void (*make)(const fs::path& folder);
    const char* message; // the start of the error
};

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

const Case kCases[] = {
    // Each walk of the compact forms meets the deep value: a text's
    // substitution, a repeated object's copy, a list's range.
    {"DeepValueInAField",
     [](const fs::path& f) { write(f / "bad.json", sceneWith(nested(80000, "1"))); },
     "bad.json: values nested more than 256 deep"},
    {"DeepValueToSubstitute",
     [](const fs::path& f) {
         write(f / "bad.json",
               R"({"objects": [{"repeat": {"var": "n", "from": 1, "to": 2}, "object": )"
               R"({"name": "T{n}", "components": [{"type": "Text", "text": )" +
                   nested(80000, R"("{n}")") + "}]}}]}");
     },
     "bad.json: values nested more than 256 deep"},
    {"DeepValueAroundAListRange",
     [](const fs::path& f) {
         write(f / "bad.json", sceneWith(nested(80000, R"({"range": [1, 2], "item": "P"})")));
     },
     "bad.json: values nested more than 256 deep"},
    {"DeepValueInAnIncludedFile",
     [](const fs::path& f) {
         write(f / "bad.json", R"({"objects": [{"include": "part.json"}]})");
         // Appended: g++ 12 warns of an overlap in "[" + a temporary that cannot happen.
         std::string part = "[";
         part += nested(80000, "1");
         part += "]";
         write(f / "part.json", part);
     },
     "part.json: values nested more than 256 deep"},
    {"SceneThatIsAFifo", [](const fs::path& f) { mkfifo((f / "bad.json").c_str(), 0600); },
     "no scene \"bad\""},
    {"IncludeThatIsAFifo",
     [](const fs::path& f) {
         write(f / "bad.json", R"({"objects": [{"include": "pipe.json"}]})");
         mkfifo((f / "pipe.json").c_str(), 0600);
     },
     "bad.json: objects[0]: cannot read included file \"pipe.json\" (not a regular file)"},
    {"SceneThatIsEndlessZeros",
     [](const fs::path& f) { fs::create_symlink("/dev/zero", f / "bad.json"); },
     "no scene \"bad\""},
    {"IncludeOfAHugeFile",
     [](const fs::path& f) {
         write(f / "bad.json", R"({"objects": [{"include": "huge.json"}]})");
         std::ofstream(f / "huge.json");
         fs::resize_file(f / "huge.json", 1ull << 30); // sparse: no room taken
     },
     "bad.json: objects[0]: cannot read included file \"huge.json\" (larger than"},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class BadSceneFile : public ::testing::TestWithParam<Case> {};

TEST_P(BadSceneFile, IsRefusedAtOnceWithTheUsualMessage) {
    testing::LogCapture quiet;
    const reliability::Folder folder;
    GetParam().make(folder.path());
    testing::TestWorld tw;
    tw.options.scenesDir = folder.path().string();
    const std::string error = loadSceneFile(*tw.world, tw.options, "bad");
    EXPECT_EQ(error.rfind(GetParam().message, 0), 0u) << error;
    EXPECT_TRUE(tw.world->allObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSceneFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nesting up to the bound is the loader's to judge as ever.
TEST(BadSceneFile, NestingWithinTheBoundGoesOnToTheUsualChecks) {
    testing::LogCapture quiet;
    testing::TestWorld tw;
    const std::string error = tw.load(sceneWith(nested(240, "1")), "deep");
    EXPECT_EQ(error.find("nested more than"), std::string::npos) << error;
}

} // namespace
} // namespace dressup

namespace dressup {
namespace {

// The game on a root of its own whose only scene is `scene`, driven by `script`.
reliability::GameResult runOnlyScene(const reliability::Folder& root, const std::string& scene,
                                     const std::string& script) {
    write(root.path() / "data" / "scenes" / "only.json", scene);
    testing::linkGameTexts(root.path());
    return reliability::runGame({"--root", root.path().string(), "--scene", "only", "--prefs",
                                 root.file("prefs.sqlite3"), "--script",
                                 root.write("s.txt", script)},
                                root.file("game.log"));
}

std::size_t occurrences(const std::string& text, const std::string& of) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(of, at)) != std::string::npos; ++at)
        ++n;
    return n;
}

// A picture the scene names but the package lacks draws nothing and is told
// once with its name; the game starts and plays on.
TEST(MissingPicture, DrawsNothingIsToldOnceAndTheGameStarts) {
    const reliability::Folder root;
    fs::create_directories(root.path() / "data" / "scenes");
    fs::create_directory_symlink(fs::path(DRESSUP_BINARY_DIR) / "res", root.path() / "res");
    const std::string state = root.file("state.json");
    const reliability::GameResult result =
        runOnlyScene(root, R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "A", "rect": [0, 0, 720, 1280], "components": [{"type": "Image", "sprite": "back/no-such"}]},
        {"name": "B", "rect": [0, 0, 9, 9], "components": [{"type": "Image", "sprite": "back/no-such"}]}]})",
                     "frames 3\nshot " + root.file("s.png") + "\nstate " + state + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(occurrences(result.output, "no sprite \"back/no-such\""), 1u) << result.output;
    EXPECT_FALSE(reliability::readState(state).is_null());
}

// The game's own screens name no picture that is missing: with missing ones no
// longer stopping the load, this is where a lost picture shows.
TEST(MissingPicture, TheGamesScreenNamesNone) {
    testing::LogCapture quiet;
    testing::TestWorld tw;
    tw.options.scenesDir = std::string(DRESSUP_BINARY_DIR) + "/data/scenes";
    ASSERT_EQ(loadSceneFile(*tw.world, tw.options, "fight"), "");
    EXPECT_EQ(tw.resources.missingPictures(), std::vector<std::string>{});
}

// A picture that is a FIFO is missing, one whose bytes do not decode draws
// nothing: each is told once, however many frames draw it.
TEST(MissingPicture, AFifoOrUndecodablePictureIsToldOnce) {
    const reliability::Folder root;
    fs::create_directories(root.path() / "data" / "scenes");
    fs::create_directories(root.path() / "res" / "pics");
    mkfifo((root.path() / "res" / "pics" / "pipe.png").c_str(), 0600);
    // A PNG's signature and a header of 64 x 64, then no picture at all.
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 64};
    write(root.path() / "res" / "pics" / "bad.png",
          std::string(reinterpret_cast<const char*>(header), sizeof header) + "no pixels");
    const reliability::GameResult result =
        runOnlyScene(root, R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}]},
        {"name": "A", "rect": [0, 0, 720, 640], "components": [{"type": "Image", "sprite": "pics/bad"}]},
        {"name": "B", "rect": [0, 640, 720, 640], "components": [{"type": "Image", "sprite": "pics/pipe"}]}]})",
                     "frames 150\nshot " + root.file("a.png") + "\nframes 150\nshot " +
                         root.file("b.png") + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(occurrences(result.output, "cannot decode"), 1u) << result.output;
    EXPECT_EQ(occurrences(result.output, "no sprite \"pics/pipe\""), 1u) << result.output;
}

} // namespace
} // namespace dressup
