// The dressup executable end to end: a fixture scene driven by a script headless,
// and the real window under Xvfb clicked with xdotool.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/game_texts.h"
#include "../support/x_server.h"
#include "platform/core/text_bound.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kGame = std::string(DRESSUP_BINARY_DIR) + "/dressup";

// A root with a tiny scene: a button that opens a panel through Menubasic.
struct FixtureRoot {
    fs::path dir;
    FixtureRoot() {
        // The process id keeps test programs that run side by side apart; the rand() part changes
        // from one root to the next within a program.
        dir = fs::temp_directory_path() /
              ("dressup-exe-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
        fs::create_directories(dir / "data" / "scenes");
        dressup::testing::linkGameTexts(dir);
        fs::create_directories(dir / "res");
        // Rects are x, y, width and height on a 720 by 1280 canvas, while Drag is placed in world
        // units. The tests depend on these numbers: setpanel covers rows 0 to 300, clear of the
        // button (rows 560 to 720) and of the drag along row 940, and it starts inactive, so that
        // a press has something to change.
        std::ofstream(dir / "data" / "scenes" / "fixture.json") << R"({"objects": [
          {"name": "Main Camera", "components": [{"type": "Camera"}]},
          {"name": "Screen", "rect": [0, 0, 720, 1280], "components": [{"type": "Image", "color": [1, 1, 1, 1]}]},
          {"name": "Manager", "components": [{"type": "Menubasic", "setpanel": "setpanel"}]},
          {"name": "Open", "rect": [260, 560, 200, 160], "order": 1, "components": [
            {"type": "Image", "color": [0.2, 0.4, 1, 1]},
            {"type": "Button", "onClick": [{"target": "Manager", "component": "Menubasic", "op": "Setpanelopen"}]}]},
          {"name": "Drag", "position": [-2, -3, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1]}, {"type": "Dragon"}]},
          {"name": "setpanel", "active": false, "rect": [0, 0, 720, 300], "order": 2, "components": [
            {"type": "Image", "color": [1, 0, 0, 1]}, {"type": "Text", "text": "설정"}]}
        ]})";
    }
    // The error_code overload reports a failed removal instead of throwing, which a destructor
    // must not do.
    ~FixtureRoot() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream is closed at the end of its statement, so the text is written out
    // before the path is handed to a run.
    std::string script(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // Puts the fixture's root and scene in front of args, so an option repeated in args comes
    // after the one given here.
    std::string run(const std::string& args, int& code) const {
        return runGame("--root " + dir.string() + " --scene fixture " + args, code);
    }
    // The game's own scene, run in this folder, so that names are relative to it.
    std::string runGame(const std::string& args, int& code) const {
        const std::string log = (dir / "out.txt").string();
        // The shell splits args and expands what is in it, which one test uses to make a file name
        // with printf. The redirect to the log has to stand before 2>&1; the other way round,
        // stderr would not reach the log.
        const std::string cmd = "cd " + dir.string() + " && " + kGame + " --prefs " +
                                (dir / "prefs.sqlite3").string() + " " + args + " > " + log +
                                " 2>&1";
        const int status = std::system(cmd.c_str());
        // This is the shell's status: a program ended by a signal shows up as a code above 128,
        // and -1 means that the shell itself did not exit normally.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

json readJson(const fs::path& p) {
    std::ifstream in(p);
    // With exceptions turned off, a missing or malformed file gives a discarded value, for which
    // is_object() is false, instead of throwing.
    return json::parse(in, nullptr, false);
}

// A name that is not in the state gives false, just as an inactive object does.
bool active(const json& state, const std::string& name) {
    for (const auto& o : state["objects"])
        if (o["name"] == name) return o["activeInHierarchy"].get<bool>();
    return false;
}

// The colour at a point of a PNG, as 0xRRGGBB.
std::uint32_t pixel(const fs::path& png, int x, int y) {
    SDL_Surface* s = IMG_Load(png.string().c_str());
    // A colour read below has its top byte masked off, so it cannot equal this value, and an
    // unread picture fails the comparison with an expected colour.
    if (!s) return 0xffffffff;
    // SDL's RGB888 takes four bytes a pixel with the top one unused, hence the 32-bit reads. The
    // pitch is in bytes and may include padding, so a row is pitch / 4 values long, which need not
    // be the width.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(s);
    const std::uint32_t v =
        static_cast<const std::uint32_t*>(rgb->pixels)[y * (rgb->pitch / 4) + x] & 0xffffff;
    SDL_FreeSurface(rgb);
    return v;
}

TEST(Executable, HeadlessScriptShowsAButtonPressInTheShotAndTheState) {
    FixtureRoot root;
    // The order matters: the first state is taken while the panel is still closed, and the shot
    // and the second state follow the click with no frames command between, so the press must show
    // without one.
    const std::string script = root.script("s.txt", "frames 2\n"
                                                    "state " +
                                                        (root.dir / "before.json").string() +
                                                        "\n"
                                                        "click Open\n"
                                                        "shot " +
                                                        (root.dir / "after.png").string() +
                                                        "\n"
                                                        "state " +
                                                        (root.dir / "after.json").string() + "\n");
    int code = 0;
    const std::string out = root.run("--headless --script " + script, code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_FALSE(active(readJson(root.dir / "before.json"), "setpanel"));
    const json after = readJson(root.dir / "after.json");
    EXPECT_TRUE(active(after, "setpanel"));
    EXPECT_EQ(after["scene"], "fixture");
    // Row 20 lies within setpanel's rows 0 to 300 and must be red; row 1200 is below the panel,
    // where the white Screen image is seen.
    EXPECT_EQ(pixel(root.dir / "after.png", 20, 20), 0xff0000u) << "the panel is drawn";
    EXPECT_EQ(pixel(root.dir / "after.png", 20, 1200), 0xffffffu);
}

// How many pixels two PNGs of the same size differ in (-1 when either is unread).
int differingPixels(const fs::path& a, const fs::path& b) {
    SDL_Surface* sa = IMG_Load(a.string().c_str());
    SDL_Surface* sb = IMG_Load(b.string().c_str());
    // The callers ask for more than 500 or for exactly 0, and -1 meets neither, so an unread
    // picture cannot pass.
    int n = -1;
    if (sa && sb) {
        SDL_Surface* ra = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGB888, 0);
        SDL_Surface* rb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGB888, 0);
        n = 0;
        // The bounds come from the first picture and are used for both, which is why the sizes
        // must match. A comparison adds 1 where the pixels differ and 0 where they are equal.
        for (int y = 0; y < ra->h; ++y)
            for (int x = 0; x < ra->w; ++x)
                n += static_cast<const std::uint32_t*>(ra->pixels)[y * (ra->pitch / 4) + x] !=
                     static_cast<const std::uint32_t*>(rb->pixels)[y * (rb->pitch / 4) + x];
        SDL_FreeSurface(ra);
        SDL_FreeSurface(rb);
    }
    if (sa) SDL_FreeSurface(sa);
    if (sb) SDL_FreeSurface(sb);
    return n;
}

// A language whose row names another font has the texts drawn in that font
// from the frame it is chosen on, and the first language brings its own back.
TEST(Executable, ALanguageOfAnotherFontIsDrawnInIt) {
    FixtureRoot root;
    // The texts that the constructor set up give way to this test's own. fs::remove takes away a
    // symbolic link itself and leaves its target alone.
    fs::remove(root.dir / "data" / "languages.json");
    fs::remove(root.dir / "data" / "texts");
    dressup::testing::writeDataFile(root.dir / "data" / "languages.json",
                                    R"([{"code": "kr", "name": "한국어", "font": "NanumGothic"},
                                        {"code": "en", "name": "English", "font": "NanumMyeongjo"}])");
    for (const char* code : {"kr", "en"}) // the same text: only the font tells them apart
        dressup::testing::writeDataFile(root.dir / "data" / "texts" / (std::string(code) + ".json"),
                                        R"({"word": "Music 배경음악"})");
    dressup::testing::writeDataFile(root.dir / "data" / "scenes" / "fonts.json", R"({"objects": [
          {"name": "Main Camera", "components": [{"type": "Camera"}]},
          {"name": "Manager", "components": [{"type": "Tansbutton"}]},
          {"name": "Screen", "rect": [0, 0, 720, 1280], "components": [{"type": "Image", "color": [1, 1, 1, 1]}]},
          {"name": "Word", "rect": [60, 500, 600, 200], "order": 1, "components": [
            {"type": "Text", "fontSize": 60, "color": [0, 0, 0, 1]}, {"type": "Localtext", "key": "word"}]}]})");
    // A shot is named after the length of the script so far. That starts at 0 and grows with each
    // round, so the three names differ and their numbers rise in the order the shots are taken.
    std::string script;
    for (const char* code : {"kr", "en", "kr"})
        script += std::string("call Tansbutton Transgo ") + code + "\nframes 2\nshot " +
                  (root.dir / (std::to_string(script.size()) + ".png")).string() + "\n";
    int code = 0;
    const std::string out =
        root.runGame("--root " + root.dir.string() + " --scene fonts --headless --script " +
                         root.script("fonts.txt", script),
                     code);
    ASSERT_EQ(code, 0) << out;
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(root.dir))
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    // Compared as numbers, since as text 180 would come before 90 and the shots would be out of
    // order.
    std::sort(shots.begin(), shots.end(), [](const fs::path& a, const fs::path& b) {
        return std::stoi(a.stem().string()) < std::stoi(b.stem().string());
    });
    ASSERT_EQ(shots.size(), 3u);
    // The shots are kr, en and kr again. The margin of 500 keeps a few stray pixels from passing
    // for another font, while the return to kr must match exactly.
    EXPECT_GT(differingPixels(shots[0], shots[1]), 500) << "drawn in the other font";
    EXPECT_EQ(differingPixels(shots[0], shots[2]), 0) << "the first font is back";
}

TEST(Executable, ScriptAndOptionErrorsNameTheLineAndExitNonZero) {
    FixtureRoot root;
    int code = 0;
    // The first line is valid and the second clicks an object that the scene does not have, so the
    // message must point past the line that worked.
    std::string out = root.run(
        "--headless --script " + root.script("bad.txt", "frames 1\nclick Nowhere\n"), code);
    EXPECT_NE(code, 0);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    out = root.run("--headless --script " + root.script("bad2.txt", "jump 3\n"), code);
    EXPECT_NE(code, 0);
    EXPECT_NE(out.find("line 1: jump: unknown command"), std::string::npos) << out;
    // A bad option has its own exit code, 2; for the script and scene errors a non-zero code is
    // enough.
    out = root.run("--headless --bogus", code);
    EXPECT_EQ(code, 2);
    // run() has already given --scene fixture, so this also relies on the later --scene taking the
    // place of the earlier one.
    out = root.run("--headless --scene missing", code);
    EXPECT_NE(code, 0);
    EXPECT_NE(out.find("no scene \"missing\""), std::string::npos) << out;
}

// "--" ends the options: what follows is the picture to open, whatever its
// name starts with; before it, a name starting with "-" is an option.
TEST(Executable, DoubleDashEndsTheOptionsAndTheNameAfterItIsAPicture) {
    struct Case {
        const char* args;
        int code;
        const char* said; // in the output
    };
    // runGame puts its --prefs in front of these arguments, so a "--" here cannot turn it into a
    // name. After "--", even --frames is a picture's name, while -look.png without it is refused
    // with code 2. Names before and after "--" count together: a.png and -b.png make two pictures,
    // one too many.
    const Case cases[] = {
        {"--headless -- -look.png", 0, "not opening -look.png"},
        {"--headless -- --frames", 0, "not opening --frames"},
        {"--headless --frames 2 --", 0, ""},
        {"--headless -look.png", 2, "unknown option -look.png"},
        {"--headless -- a.png b.png", 2, "one picture at a time (a.png and b.png)"},
        {"--headless a.png -- -b.png", 2, "one picture at a time (a.png and -b.png)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A new root for each case keeps the progress file and the log of one out of the next.
        FixtureRoot root;
        int code = -1;
        const std::string out = root.runGame(c.args, code);
        EXPECT_EQ(code, c.code) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        // Checks that "--" is not itself refused as an option. The message about -look.png has a
        // single dash there, so it does not match.
        EXPECT_EQ(out.find("unknown option --"), std::string::npos) << out;
    }
}

// A file's name or a script's text may hold any bytes: the state and the log
// still come out as UTF-8, what is not replaced by U+FFFD.
TEST(Executable, TextThatIsNotUtf8IsWrittenWithItsBadBytesReplaced) {
    // The three bytes of U+FFFD in UTF-8.
    const std::string replaced = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string args;   // besides --headless and the script
        std::string script; // before the state dump
        std::string text;   // Custompaneltext's text in the state, when given
    };
    // The expected texts fix how bad bytes are counted. EC 9E begins a three-byte character that
    // is never finished, and the pair becomes one U+FFFD. C0 AF spells the slash, 2F, in two
    // bytes; C0 can begin no valid character, so the two bytes are replaced one by one. The
    // literal with \x80 is split before the b, which the hex escape would otherwise take as a
    // further digit. In the first case the shell's printf turns octal 377 into the byte FF.
    const Case cases[] = {
        {"a picture's name", "--open \"$(printf '\\377.png')\"", "frames 2\n", ""},
        {"a lone continuation byte", "",
         "frames 2\ncall Adsmanager Custompanelopen a\x80"
         "b\n",
         "a" + replaced + "b"},
        {"a character cut short", "", "frames 2\ncall Adsmanager Custompanelopen \xEC\x9E\n",
         replaced},
        {"an overlong slash", "", "frames 2\ncall Adsmanager Custompanelopen \xC0\xAF!\n",
         replaced + replaced + "!"},
        {"Korean kept", "", "frames 2\ncall Adsmanager Custompanelopen 잠금\xFF\n",
         "잠금" + replaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureRoot root;
        const fs::path state = root.dir / "state.json";
        // The state command goes last, so that the dump shows what the case's own commands did.
        const std::string script =
            root.script("s.txt", c.script + "state " + state.string() + "\n");
        int code = -1;
        const std::string out = root.runGame("--headless " + c.args + " --script " + script, code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(dressup::wellFormedUtf8(out), out) << "the log is UTF-8";
        const json j = readJson(state);
        // The JSON parser refuses strings that are not UTF-8, so this fails too when a bad byte
        // has reached the state file.
        ASSERT_TRUE(j.is_object()) << out;
        if (c.text.empty()) continue;
        // Stays empty when the object is not found, and so differs from the text expected.
        std::string shown;
        for (const auto& o : j["objects"])
            if (o["name"] == "Custompaneltext") shown = o["text"];
        EXPECT_EQ(shown, c.text);
    }
}

// A file given with --prefs must show it is the game's before the game moves
// it aside as damaged; anything else is left as it is.
TEST(Executable, AGivenProgressFileIsMovedAsideOnlyWhenItIsTheGames) {
    struct Case {
        const char* name;
        bool game; // first made by the game, then damaged
        bool keptAside;
    };
    for (const Case c : {Case{"words", false, false}, Case{"damaged game file", true, true}}) {
        SCOPED_TRACE(c.name);
        FixtureRoot root;
        const fs::path prefs = root.dir / "prefs.sqlite3";
        int code = 0;
        if (c.game) {
            // This run makes a real progress file, since runGame passes the same path as --prefs.
            root.run("--headless --frames 1", code);
            ASSERT_EQ(code, 0);
            // Past the header, page one's tree is gone.
            std::fstream file(prefs, std::ios::in | std::ios::out | std::ios::binary);
            // SQLite's file header takes up the first 100 bytes, so bytes 0 to 99 still tell whose
            // file it is, while bytes 100 to 499 are overwritten. The file is opened for reading
            // as well as writing because out alone would empty it.
            file.seekp(100);
            file << std::string(400, 'x');
        } else {
            std::ofstream(prefs) << "this is not a database, just words of no use";
        }
        // Read before the run under test, so that a file which is not the game's can be compared
        // byte for byte afterwards.
        std::ostringstream before;
        before << std::ifstream(prefs, std::ios::binary).rdbuf();
        const std::string out = root.run("--headless --frames 2", code);
        EXPECT_EQ(code, 0) << out;
        bool kept = false;
        // A position of 0 means that the name begins this way; what follows the dash is left open.
        for (const auto& e : fs::directory_iterator(root.dir))
            kept = kept || e.path().filename().string().find("prefs.sqlite3.damaged-") == 0;
        EXPECT_EQ(kept, c.keptAside) << out;
        if (!c.keptAside) {
            std::ostringstream after;
            after << std::ifstream(prefs, std::ios::binary).rdbuf();
            EXPECT_EQ(after.str(), before.str());
            // SQLite puts a -wal file beside a database that it uses in write-ahead mode; none may
            // turn up beside a file that is not the game's.
            EXPECT_FALSE(fs::exists(root.dir / "prefs.sqlite3-wal"));
            EXPECT_NE(out.find("is not this game's progress file"), std::string::npos) << out;
        }
    }
}

// The game keeps nothing between runs but the progress file and the window's
// place: a run of the real start screen, its labels drawn, leaves the cache
// folder as it found it.
TEST(Executable, ARunWritesNothingToTheCacheFolder) {
    FixtureRoot root;
    const fs::path cache = root.dir / "cache";
    fs::create_directories(cache);
    // The variable has to stand in front of the program, where runGame has no place for it, so the
    // command is built here. The progress file and the log go beside the cache folder, not into
    // it, and leave the check for emptiness valid.
    const std::string cmd = "XDG_CACHE_HOME=" + cache.string() + " " + kGame +
                            " --headless --prefs " + (root.dir / "prefs.sqlite3").string() +
                            " --frames 3 > " + (root.dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_empty(cache));
}

// A real window under Xvfb, clicked with the real mouse.
TEST(Executable, WindowOpensInPortraitAndARealClickTakesEffect) {
    if (std::system("command -v Xvfb > /dev/null && command -v xdotool > /dev/null") != 0)
        GTEST_SKIP() << "Xvfb and xdotool are not installed";
    FixtureRoot root;
    // Xvfb picks a free display number itself and writes it to displayfd.
    const std::string dfile = (root.dir / "display.txt").string();
    // The shell opens display.txt as descriptor 3, the one that -displayfd names. The server runs
    // in the background, so std::system returns at once, and $! keeps its process id for the
    // clean-up.
    const std::string xvfb = "Xvfb -displayfd 3 -screen 0 900x1400x24 -nolisten tcp 3> " + dfile +
                             " > /dev/null 2>&1 & echo $! > " + (root.dir / "xvfb.pid").string();
    ASSERT_EQ(std::system(xvfb.c_str()), 0);
    std::string number;
    // Looks up to 100 times at intervals of 50 ms, about 5 s in all, and stops as soon as a number
    // can be read.
    for (int i = 0; i < 100 && number.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream(dfile) >> number;
    }
    pid_t xvfbPid = 0;
    std::ifstream(root.dir / "xvfb.pid") >> xvfbPid;
    const std::string d = ":" + number;
    // Made before the next ASSERT, which leaves the test at once when it fails; as a local object
    // it is destroyed on that path too.
    const dressup::testing::XServerEnder xvfbEnder{xvfbPid, d};
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string env = "DISPLAY=" + d + " SDL_AUDIODRIVER=dummy ";
    // The click and the drag below have to be over before this wait ends, because the state is
    // written straight after it.
    const std::string script =
        root.script("w.txt", "wait 5\nstate " + (root.dir / "w.json").string() + "\n");
    const std::string game = env + kGame + " --root " + root.dir.string() + " --prefs " +
                             (root.dir / "prefs.sqlite3").string() + " --scene fixture --script " +
                             script + " > " + (root.dir / "w.log").string() + " 2>&1 & echo $! > " +
                             (root.dir / "game.pid").string();
    ASSERT_EQ(std::system(game.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Window geometry, then a click on the button's centre scaled to the window.
    const std::string geo = (root.dir / "geo.txt").string();
    // With --sync xdotool waits until a matching window exists, and timeout ends that wait after
    // 15 s. The --shell form prints KEY=value lines, which the loop below reads.
    std::system(("DISPLAY=" + d +
                 " timeout 15 xdotool search --sync --onlyvisible --class dressup "
                 "getwindowgeometry --shell > " +
                 geo)
                    .c_str());
    std::ifstream in(geo);
    std::string line;
    int x = 0, y = 0, w = 0, h = 0;
    // rfind with position 0 matches at the start of the line alone, and substr then skips the key
    // and its equals sign, 2 characters for X= and 7 for HEIGHT=.
    while (std::getline(in, line)) {
        if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
        if (line.rfind("WIDTH=", 0) == 0) w = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) h = std::stoi(line.substr(7));
    }
    EXPECT_GT(h, w) << "portrait";
    // The width is still 0 when no window was found: the ratio would divide by zero and there is
    // nothing to click, while the check above has already failed.
    if (w > 0) {
        EXPECT_NEAR(double(h) / w, 1280.0 / 720.0, 0.02);
        // Maps a point of the 720 by 1280 canvas to the X screen. For a window of 450 by 800 at
        // (10, 20), the point (360, 640) gives 10 + 450 * 360 / 720 = 235 and 20 + 800 * 640 /
        // 1280 = 420. Multiplying first matters, as dividing integers first would lose the
        // fraction.
        const auto at = [&](int lx, int ly) {
            return std::to_string(x + w * lx / 720) + " " + std::to_string(y + h * ly / 1280);
        };
        const std::string xdo = "DISPLAY=" + d + " xdotool ";
        // The Open button's rect starts at (260, 560) and measures 200 by 160, which puts its
        // centre at (360, 640).
        std::system((xdo + "mousemove " + at(360, 640) + " click 1").c_str());
        // A real drag: press on the draggable object, move in steps, let go.
        std::system((xdo + "mousemove " + at(160, 940) + " mousedown 1").c_str());
        // A world unit is 100 canvas pixels from the centre (360, 640), so the press at (160, 940)
        // falls on Drag at (-2, -3). Seven moves, from 200 to 560 in steps of 60, end at (560 -
        // 360) / 100 = 2. The pauses spread the moves out over time.
        for (int lx = 200; lx <= 560; lx += 60) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            std::system((xdo + "mousemove " + at(lx, 940)).c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::system((xdo + "mouseup 1").c_str());
    }
    // The script ends the game after its wait; give up on it after 30 s.
    const std::string pid = "$(cat " + (root.dir / "game.pid").string() + ")";
    // The game was started by another shell, so it cannot be waited for as a child. kill -0 sends
    // no signal and just tells whether the process exists; 150 rounds of 0.2 s make the 30 s.
    std::system(("for i in $(seq 150); do kill -0 " + pid +
                 " 2>/dev/null || break; sleep 0.2; done; kill -9 " + pid + " 2>/dev/null")
                    .c_str());
    const json state = readJson(root.dir / "w.json");
    ASSERT_TRUE(state.is_object()) << "the game wrote no state";
    EXPECT_TRUE(active(state, "setpanel")) << "the real click opened the panel";
    // The pointer moved sideways along row 940, so x goes from -2 to 2 and y keeps its -3.
    for (const auto& o : state["objects"])
        if (o["name"] == "Drag") {
            EXPECT_NEAR(o["position"][0].get<double>(), 2.0, 0.05) << "the real drag moved it";
            EXPECT_NEAR(o["position"][1].get<double>(), -3.0, 0.05);
        }
}

} // namespace
