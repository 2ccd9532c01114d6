// The script's state dump holds the look, the same JSON object that a picture
// captured at that moment carries.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_process.h"
#include "looks/picture_look.h"

namespace dressup::reliability {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(LookDump, IsTheLookACapturedPictureCarries) {
    const Folder folder;
    const fs::path pictures = folder.path() / "pictures";
    fs::create_directory(pictures);
    const std::string dressed = folder.file("dressed.json"), cleared = folder.file("cleared.json");
    // The first state line stands directly before Capture, so no change can fall between the dump
    // and the picture. The second dump is taken after Delall.
    const std::string script =
        folder.write("s.txt", "frames 2\n"
                              "call Allcosclick Qitaopen 5\ncall Allcosclick Overallsopen 3\n"
                              "call Allcosclick Backgroundopen 12\ncall Allcosclick Stickeropen 7\n"
                              "frames 3\nstate " +
                                  dressed +
                                  "\ncall Menubasic Capture\nframes 2\n"
                                  "call Menubasic Delall\nframes 1\nstate " +
                                  cleared + "\n");
    const GameResult result = runGame({"--prefs", folder.file("prefs.sqlite3"), "--pictures",
                                       pictures.string(), "--script", script},
                                      folder.file("game.log"));
    ASSERT_EQ(result.exitCode, 0) << result.output;

    // A missing dump reads as null, and indexing a null value by name gives null again, so the
    // assertion below reports it instead of the test crashing.
    const json look = readState(dressed)["look"];
    ASSERT_TRUE(look.is_object()) << readFile(dressed);
    // The script never clicks a head: Head 1 is the one the game starts with.
    EXPECT_EQ(look["items"], (json{{"Head", 1}, {"Overalls", 3}, {"Qita", 5}}));
    EXPECT_EQ(look["background"], 12);
    ASSERT_EQ(look["stickers"].size(), 1u);
    EXPECT_EQ(look["stickers"][0]["sticker"], 7);

    std::vector<fs::path> captured;
    for (const auto& entry : fs::directory_iterator(pictures))
        captured.push_back(entry.path());
    // The folder was made empty for this test, so the single file in it has to be this capture.
    ASSERT_EQ(captured.size(), 1u) << result.output;
    std::string why;
    const auto carried = readPictureLook(captured[0].string(), why);
    ASSERT_TRUE(carried) << why;
    // Both sides are compared as parsed JSON, so spacing and the order of keys do not matter.
    EXPECT_EQ(json::parse(*carried), look);

    const json none = readState(cleared)["look"];
    EXPECT_EQ(none["items"], json::object()) << "a cleared picture wears nothing";
    EXPECT_EQ(none["background"], 0);
    // Delall takes off the items and the background but leaves placed stickers, hence the
    // comparison with the first dump.
    EXPECT_EQ(none["stickers"], look["stickers"]);
}

} // namespace
} // namespace dressup::reliability
