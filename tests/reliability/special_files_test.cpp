// The files the game reads besides scenes — its script, its sounds, a
// wardrobe picture, the lists beside its pictures, the traits of its items —
// when one is missing, a FIFO or /dev/zero: told like a missing file, and the
// game goes on (or, for the script it was asked to run, stops at once with the
// reason).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "game_process.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

enum class Kind { Missing, Fifo, DevZero };

void makeSpecial(const fs::path& path, Kind kind) {
    if (kind == Kind::Fifo)
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else if (kind == Kind::DevZero)
        fs::create_symlink("/dev/zero", path);
}

// A root like the built one where `relative` is missing, a FIFO or a link to
// /dev/zero: every folder on its way is a real folder, the rest are links to
// the build.
void mirrorRootWith(const fs::path& root, const fs::path& relative, Kind kind) {
    const fs::path built = DRESSUP_BINARY_DIR;
    fs::path inside;
    for (const fs::path& part : relative.parent_path()) {
        const fs::path here = root / inside;
        fs::create_directories(here);
        for (const auto& e : fs::directory_iterator(built / inside))
            if (e.path().filename() != part)
                fs::create_symlink(e.path(), here / e.path().filename());
        inside /= part;
    }
    fs::create_directories(root / inside);
    for (const auto& e : fs::directory_iterator(built / inside))
        if (e.path().filename() != relative.filename())
            fs::create_symlink(e.path(), root / inside / e.path().filename());
    makeSpecial(root / relative, kind);
}

TEST(SpecialFiles, AreToldLikeMissingFilesAndNeverHoldTheGame) {
    struct Case {
        const char* file;        // under the root; "script" is the script itself
        const char* told;        // what the output says; null: nothing until it is used
        const char* toldMissing; // when the file is missing; null: nothing, as it may be
    };
    const Case cases[] = {
        {"script", "cannot read script", "cannot read script"},
        {"res/music.wav", "cannot read the sound", "no sound \"music\""},
        // A background only shown when picked, which the wardrobe check names.
        {"res/back/50.png", nullptr, "no sprite \"back/50\""},
        {"res/sizes.txt", "sizes.txt: cannot be read", nullptr},
        {"res/index/head.txt", "index/head.txt: cannot be read", nullptr},
        {"res/traits/head.txt", "head.txt: cannot be read", "head.txt: cannot be read"},
    };
    for (const Kind kind : {Kind::Missing, Kind::Fifo, Kind::DevZero}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (kind == Kind::Missing ? " missing"
                                                : kind == Kind::Fifo  ? " as a FIFO"
                                                                      : " linked to /dev/zero"));
            const reliability::Folder folder;
            const fs::path root = folder.path() / "root";
            const bool script = std::string(c.file) == "script";
            std::string scriptPath =
                folder.write("s.txt", "frames 3\nstate " + folder.file("s.json") + "\n");
            if (script) {
                fs::remove(scriptPath);
                makeSpecial(scriptPath, kind);
            } else {
                mirrorRootWith(root, c.file, kind);
            }
            std::vector<std::string> args = {"--prefs", folder.file("prefs.sqlite3"), "--script",
                                             scriptPath};
            if (!script) args.insert(args.end(), {"--root", root.string()});
            const reliability::GameResult result =
                reliability::runGame(args, folder.file("game.log"));
            if (const char* told = kind == Kind::Missing ? c.toldMissing : c.told) {
                EXPECT_NE(result.output.find(told), std::string::npos) << result.output;
            }
            if (script) {
                EXPECT_EQ(result.exitCode, 2) << result.output;
                continue;
            }
            EXPECT_EQ(result.exitCode, 0) << result.output;
            EXPECT_FALSE(reliability::readState(folder.file("s.json")).is_null())
                << "the game played on";
        }
    }
}

} // namespace
} // namespace dressup
