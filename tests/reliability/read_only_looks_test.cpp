// A progress file that can be read but not written (a read-only folder, a full
// disk) still shows the player's looks: the kept look is put back and the slots
// are there to wear. Every change of them is kept for this session only, the
// panel says so, no save says saved, and the file is left as it was. With
// XDG_DATA_HOME naming a file there is no progress file at all, and the panel
// says the same (in Korean: there is no setting to read). The mounts are made in a mount table of
// the test's own (root ignores file permissions); where the machine refuses one those cases are
// skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game_process.h"
#include "game_rig.h"

namespace dressup::reliability {
namespace {

namespace fs = std::filesystem;

enum class Kind { readOnlyFolder, fullDisk, dataHomeIsAFile };

struct Case {
    const char* name;
    Kind kind;
    const char* language;
};

const Case kCases[] = {
    {"ReadOnlyFolder", Kind::readOnlyFolder, "kr"},
    {"ReadOnlyFolderInEnglish", Kind::readOnlyFolder, "en"},
    {"FullDisk", Kind::fullDisk, "kr"},
    {"DataHomeIsAFile", Kind::dataHomeIsAFile, "kr"},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// A progress file with head 5 kept on the screen and head 3 in slot 2.
void writeLooks(const std::string& prefs, const char* language) {
    openPreferenceFile(prefs)->setString("Trans", language);
    GameRig game(prefs, 1);
    ASSERT_EQ(game.error(), "");
    ASSERT_EQ(game.run("frames 2\ncall Allcosclick Headopen 3\nframes 1\ncall Looks Looksave 2\n"
                       "call Allcosclick Headopen 5\nframes 1\n"),
              "");
}

void fillDisk(const fs::path& folder) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), std::streamsize(block.size()))) {
    }
}

std::string text(const nlohmann::json& state, const std::string& name) {
    return stateObject(state, name).value("text", "");
}
bool shown(const nlohmann::json& state, const std::string& name) {
    return stateObject(state, name).value("activeInHierarchy", false);
}

class ReadOnlyLooks : public ::testing::TestWithParam<Case> {};

TEST_P(ReadOnlyLooks, AreShownAndEveryChangeIsKeptForTheSessionOnly) {
    const Case& c = GetParam();
    const bool en = std::string(c.language) == "en";
    const Folder folder;
    const fs::path shelf = folder.path() / "shelf";
    fs::create_directory(shelf);
    const std::string prefs = (shelf / "prefs.sqlite3").string();
    const std::string made = folder.file("made.sqlite3");
    if (c.kind != Kind::dataHomeIsAFile) writeLooks(made, c.language);

    std::vector<std::string> states;
    std::string script = "frames 2\n";
    const auto dump = [&] {
        states.push_back(folder.file("s" + std::to_string(states.size()) + ".json"));
        script += "state " + states.back() + "\n";
    };
    dump(); // 0: at start
    script += "call Looks Lookspanelopen\nframes 1\n";
    dump(); // 1: the panel
    script += "call Looks Looksave 1\nframes 1\n";
    dump(); // 2: a save into an empty slot
    script += "call Looks Lookdelete 2\ncall Looks Lookconfirmyes\nframes 1\n";
    dump(); // 3: a delete
    const std::vector<std::string> common{"--script", folder.write("s.txt", script)};

    std::string before;
    const auto run = [&] {
        std::vector<std::string> args = common;
        if (c.kind != Kind::dataHomeIsAFile) args.insert(args.begin(), {"--prefs", prefs});
        runGame(args, folder.file("game.log"), [&] {
            if (c.kind == Kind::dataHomeIsAFile)
                setenv("XDG_DATA_HOME", folder.write("data-home", "a file").c_str(), 1);
        });
    };
    if (c.kind == Kind::dataHomeIsAFile) {
        run();
    } else {
        const int code = inOwnMounts([&] {
            if (c.kind == Kind::fullDisk) mountTinyFileSystem(shelf, 256);
            fs::copy_file(made, prefs);
            if (c.kind == Kind::fullDisk) fillDisk(shelf);
            if (c.kind == Kind::readOnlyFolder) bindReadOnly(shelf);
            std::ofstream(folder.file("before")) << readFile(prefs);
            run();
            std::ofstream(folder.file("after")) << readFile(prefs);
        });
        if (code == -1) GTEST_SKIP() << "no mount table of its own on this machine";
        ASSERT_EQ(code, 0);
        EXPECT_EQ(readFile(folder.file("after")), readFile(folder.file("before")))
            << "the file is left as it was";
    }
    const std::string log = readFile(folder.file("game.log"));
    std::vector<nlohmann::json> s;
    for (const std::string& file : states)
        s.push_back(readState(file));
    ASSERT_FALSE(s.back().is_null()) << log;

    const bool readable = c.kind != Kind::dataHomeIsAFile;
    EXPECT_EQ(stateObject(s[0], "head").value("sprite", ""), readable ? "head/5" : "head/1")
        << "the kept look is put back";
    EXPECT_EQ(shown(s[1], "Lookslot2Load"), readable) << "the saved slot is there";
    EXPECT_EQ(text(s[1], "Custompaneltext"),
              en ? "Progress cannot be saved:\nlooks are kept for this session only"
                 : "진행 상황이 저장되지 않아서\n코디는 이번 게임에만 남아요");
    EXPECT_EQ(text(s[2], "Custompaneltext"),
              en ? "Put in slot 1\n(not saved: kept for this session only)"
                 : "1번 칸에 넣었어요\n(저장되지 않아 이번 게임에만 남아요)");
    EXPECT_TRUE(shown(s[2], "Lookslot1Load")) << "kept for the session";
    if (readable) {
        EXPECT_EQ(text(s[3], "Custompaneltext"),
                  en ? "Slot 2 emptied\n(not saved: kept for this session only)"
                     : "2번 칸을 비웠어요\n(저장되지 않아 이번 게임에만 남아요)");
        EXPECT_FALSE(shown(s[3], "Lookslot2Load"));
    }
    for (const auto& state : s) {
        const std::string said = text(state, "Custompaneltext");
        EXPECT_EQ(said.find("저장했어요"), std::string::npos) << said;
        EXPECT_EQ(said.find("Saved in"), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyLooks, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dressup::reliability
