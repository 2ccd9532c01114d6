// dressup: a paper-doll dress-up game.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "game/game_components.h"
#include "game/game_setup.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/video/host.h"

namespace {

// Written by hand, apart from kTextOptions and parse(), so a new option needs its line here as
// well. The defaults named here are text only and must be kept in step with the code that applies
// them.
const char* kUsage =
    "Usage: dressup [options] [--] [PICTURE.png]\n"
    "  PICTURE.png       a picture the game captured: its look is put on\n"
    "  --                the end of the options: what follows is a picture, even\n"
    "                    when its name starts with -\n"
    "  --open FILE       the same, by option\n"
    "  --headless        run without a window or sound, drawing offscreen\n"
    "  --prefs FILE      the progress file (default $XDG_DATA_HOME/dressup/prefs.sqlite3)\n"
    "  --scene NAME      the scene to start in (default fight)\n"
    "  --script FILE     drive the game with a script (see the README)\n"
    "  --frames N        frames to run when headless without a script (default 1)\n"
    "  --seed N          seed of the random dresser\n"
    "  --ads MODE        the simulated advertising service: normal, fail-init, or an\n"
    "                    outcome for every advertisement (complete, skip, unknown,\n"
    "                    fail-load, fail-show)\n"
    "  --pictures DIR    where captures are written (default ~/Pictures/dressup)\n"
    "  --root DIR        the folder holding res/ and data/ (default: found next to\n"
    "                    the executable or in its install prefix; also $DRESSUP_ROOT)\n"
    "  --mute            no sound device\n"
    "  --bench-log FILE  write frame times and the time to the first frame (JSON)\n"
    "  --version         print the version\n"
    "  --help            print this\n";

// The options that take a text, and where each goes.
constexpr std::pair<const char*, std::string dressup::GameOptions::*> kTextOptions[] = {
    {"--prefs", &dressup::GameOptions::prefs},        {"--scene", &dressup::GameOptions::scene},
    {"--script", &dressup::GameOptions::script},      {"--ads", &dressup::GameOptions::ads},
    {"--pictures", &dressup::GameOptions::pictures},  {"--root", &dressup::GameOptions::root},
    {"--bench-log", &dressup::GameOptions::benchLog}, {"--open", &dressup::GameOptions::open},
};

// The picture named on the command line; false when one was named already.
bool picture(const std::string& name, dressup::GameOptions& o) {
    // --open writes to the same field, so a picture given earlier by option counts too: "--open
    // a.png b.png" is refused.
    if (!o.open.empty()) {
        std::fprintf(stderr, "dressup: one picture at a time (%s and %s)\n", o.open.c_str(),
                     name.c_str());
        return false;
    }
    o.open = name;
    return true;
}

// True means the game should run. False means the program ends with exitCode: 0 after --version or
// --help, 2 after a mistake. Arguments are taken in order and the first of these ends the parsing,
// so "--help --nonsense" prints the help and gives 0.
bool parse(int argc, char** argv, dressup::GameOptions& o, int& exitCode) {
    // Turns false at "--" and stays so; from then on each argument is a picture, even a second
    // "--".
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A lone "-" also starts with a dash, so it goes on to the options and is reported as
        // unknown.
        if (!options || !a.starts_with("-")) {
            if (!picture(a, o)) return exitCode = 2, false;
            continue;
        }
        if (a == "--") {
            options = false;
            continue;
        }
        // Takes the next argument whatever it looks like, so "--open -a.png" names a file that
        // starts with a dash. Moving i on keeps the loop from reading the value again as an
        // argument of its own.
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "dressup: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        // The whole argument must match, so "--scene fight" is found but "--scene=fight" is not
        // and ends as an unknown option.
        const auto text = std::find_if(std::begin(kTextOptions), std::end(kTextOptions),
                                       [&](const auto& option) { return a == option.first; });
        std::string number;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (text != std::end(kTextOptions)) {
            // The table holds pointers to members, so this one line fills whichever field belongs
            // to the option. Given twice, the later value stays.
            if (!value(o.*(text->second))) return exitCode = 2, false;
        } else if (a == "--seed" || a == "--frames") {
            if (!value(number)) return exitCode = 2, false;
            char* end = nullptr;
            const long long n = std::strtoll(number.c_str(), &end, 10);
            // strtoll stops at the first character it cannot use, so "12x" leaves end at the x and
            // is refused. An empty value leaves end at the terminator, the same as a good number,
            // and needs its own test. "-5" reads well and fails on its sign.
            if (!end || *end || number.empty() || n < 0) {
                std::fprintf(stderr, "dressup: %s expects a non-negative number\n", a.c_str());
                return exitCode = 2, false;
            }
            if (a == "--seed") {
                o.seed = std::uint64_t(n);
                // Kept apart from the value, so that "--seed 0" can be told from no seed at all.
                o.seedGiven = true;
            } else {
                o.frames = n;
            }
        } else if (a == "--version") {
            std::printf("dressup %s\n", DRESSUP_VERSION);
            return exitCode = 0, false;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return exitCode = 0, false;
        } else {
            // Mistakes go to stderr, while the version and the help go to stdout.
            std::fprintf(stderr, "dressup: unknown option %s (try --help)\n", a.c_str());
            return exitCode = 2, false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Decoded pictures are large and come and go on several threads: given back
    // to the system as soon as they are freed, they leave no holes in the heap,
    // so memory follows what is shown and cached, not what once was.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
    // parse() changes only the fields named on the command line; the others keep the defaults of
    // GameOptions.
    dressup::GameOptions options;
    int exitCode = 0;
    // Comes before runGame(), so --help, --version and a mistyped option end the program without
    // starting the game.
    if (!parse(argc, argv, options, exitCode)) return exitCode;
    return dressup::runGame(argv[0], options);
}
