// dressup_bench: runs every benchmark of the game and prints one table.
//
// Rules:
// - Each measured program is started by this runner, which takes the
//   CLOCK_MONOTONIC stamp ($DRESSUP_T0_NS) right before posix_spawn and reads
//   the child's peak resident memory from wait4 when it ends.
// - Start-to-first-frame figures are medians of repeated runs, the programs of
//   one row interleaved, after one unmeasured run of each (a warm file cache).
// - Window runs need $DISPLAY (bench/run.sh starts its own Xvfb); without it
//   their rows say so. They run with SDL_RENDER_VSYNC=0 so a frame's time is
//   its work, not the wait for the next refresh.
// - Session figures are the medians of the runs' own figures.
// - Every budget gets a verdict; the exit code is 1 when one is missed.
//
// Usage: dressup_bench BUILD_DIR SOURCE_DIR [--runs N] [--sessions N]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Measures start, session, memory and micro-benchmark figures by running child programs one at a
// time and turning their JSON logs into rows of one table. Control goes from main through
// startRuns or directly into run, which returns an Outcome; framesOf, secondsOf and peakAfter pull
// numbers out of its log, and median, percentile and frameStats condense them. A missing figure
// travels as NaN, which prints as "n/a" and fails its budget comparison. The Table collects rows
// until the end and remembers whether a budget was missed. The windowed runs of the first part are
// kept, because the peer comparison at the end reads them again.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Starts out as a failure: ok turns true only after the child has exited with status 0, and a log
// that does not parse turns it false again.
struct Outcome {
    bool ok = false;
    // Stays 0 when the program could not be started or was stopped at the timeout.
    long peakKiB = 0;
    json log; // the program's bench log, when it wrote one
};

// Runs a program to its end (at most timeoutSeconds), with extra environment.
Outcome run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logPath, const std::string& outputPath, int timeoutSeconds = 300) {
    // The steps are ordered: drop the old log, build the environment, stamp the time, spawn, wait,
    // then read the log. Each early return leaves ok false, so callers need to test only that.
    Outcome out;
    // A log left by an earlier run would otherwise be read as this run's result if the program
    // ended without writing one.
    if (!logPath.empty()) fs::remove(logPath);
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        // Inherited variables that are about to be set again are left out, so the child sees one
        // definition of each name and not two with an unclear winner.
        bool overridden = name == "DRESSUP_T0_NS";
        for (const std::string& x : env)
            overridden = overridden || x.substr(0, x.find('=')) == name;
        if (!overridden) vars.push_back(v);
    }
    for (const std::string& x : env)
        vars.push_back(x);
    // Reserves exactly 20 digits for the stamp. It must stay the last entry, because the stamp is
    // written through vars.back() further down.
    vars.push_back("DRESSUP_T0_NS=00000000000000000000");
    // These arrays only point into argv and vars, so neither may grow or be reassigned from here
    // until the spawn. posix_spawn needs both to end with a null pointer.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Appending lets the output of all runs collect in one file, which main empties once at the
    // beginning.
    posix_spawn_file_actions_addopen(&files, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // Sends standard error to the same open file, so messages and normal output keep their order.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // The stamp goes into the last variable in place, just before the start.
    timespec t0{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    // Overwrites the zeros without changing the string's length, so the pointer already stored in
    // envp stays valid. The size 21 is 20 digits and the terminating null; a stamp of 5 s and 7 ns
    // becomes 00000000005000000007.
    std::snprintf(vars.back().data() + std::strlen("DRESSUP_T0_NS="), 21, "%020lld",
                  (long long)t0.tv_sec * 1000000000LL + t0.tv_nsec);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] has to be a path to the program. It returns the
    // error number itself, which is why strerror gets that value and not errno.
    const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        std::fprintf(stderr, "dressup_bench: cannot start %s: %s\n", args[0],
                     std::strerror(spawned));
        return out;
    }
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        // WNOHANG makes the call return 0 while the child still runs, which leaves room for the
        // deadline check. The 2 ms sleep between polls does not blur the start figures, since
        // those are read from the child's own log.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits without WNOHANG this time, so the killed child is reaped and leaves no zombie
            // behind.
            wait4(pid, &status, 0, &usage);
            std::fprintf(stderr, "dressup_bench: %s took over %d s; stopped\n", args[0],
                         timeoutSeconds);
            return out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Linux reports ru_maxrss in KiB, the unit the field is named for.
    out.peakKiB = usage.ru_maxrss;
    // A child ended by a signal fails WIFEXITED and so counts as failed, like one with a nonzero
    // exit status.
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!out.ok)
        std::fprintf(stderr, "dressup_bench: %s failed (see %s)\n", args[0], outputPath.c_str());
    if (!logPath.empty()) {
        std::ifstream in(logPath);
        try {
            // A log that was never written leaves out.log null and ok as it was; the readers below
            // find no key in a null log and give NaN, -1 or an empty list.
            if (in) in >> out.log;
        } catch (const std::exception&) {
            out.ok = false;
        }
    }
    return out;
}

// Takes a copy because it sorts. An even count averages the two middle values: 1, 2, 3, 4 gives
// 2.5. Empty input gives NaN.
double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The nearest-rank percentile (p in 0..100).
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t rank = std::size_t(std::ceil(p / 100 * double(v.size())));
    // Turns the 1-based rank into an index. For 240 values and p = 99 the rank is ceil(237.6) =
    // 238, so index 237 is returned and two values lie above it. The clamp keeps p = 0 from giving
    // rank 0.
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

// Times are in milliseconds. The two counts are doubles as well, so that main can take the median
// of any of these fields through one pointer-to-member type.
struct FrameStats {
    double median = NAN, p99 = NAN, max = NAN;
    double over60 = NAN, over120 = NAN; // frames over 16.7 ms and over 8.3 ms
    std::size_t frames = 0;
};

// Input is in seconds. With no frames the figures stay NaN, so a run without data cannot pass as
// one with zero slow frames.
FrameStats frameStats(const std::vector<double>& seconds) {
    FrameStats s;
    s.frames = seconds.size();
    if (seconds.empty()) return s;
    s.median = median(seconds) * 1e3;
    s.p99 = percentile(seconds, 99) * 1e3;
    s.max = *std::max_element(seconds.begin(), seconds.end()) * 1e3;
    // Compares in seconds against the exact refresh period, so a frame of exactly 1/60 s is not
    // counted.
    s.over60 = double(
        std::count_if(seconds.begin(), seconds.end(), [](double t) { return t > 1.0 / 60; }));
    s.over120 = double(
        std::count_if(seconds.begin(), seconds.end(), [](double t) { return t > 1.0 / 120; }));
    return s;
}

// Leaves out the first `skip` frames; a skip past the end, or a log without the list, gives an
// empty result.
std::vector<double> framesOf(const json& log, std::size_t skip = 0) {
    std::vector<double> out;
    if (!log.contains("frameSeconds")) return out;
    const auto& f = log["frameSeconds"];
    for (std::size_t i = skip; i < f.size(); ++i)
        out.push_back(f[i].get<double>());
    return out;
}

// The peak resident memory (KiB) once the first `frames` frames had run, from
// the bench log's peakResidentKiB; -1 when the log has none.
double peakAfter(const json& log, std::size_t frames) {
    double peak = -1;
    if (!log.contains("peakResidentKiB")) return peak;
    // Entries are pairs of frame number and peak. The last one that qualifies wins, so they must
    // come in ascending frame order: with [1, 50000], [80, 60000], [120, 70000] and frames = 100
    // the result is 60000.
    for (const json& rise : log["peakResidentKiB"])
        if (rise.at(0).get<std::size_t>() <= frames) peak = rise.at(1).get<double>();
    return peak;
}

// A key that is absent or holds something other than a number gives NaN, so callers can test both
// cases with isnan.
double secondsOf(const json& log, const char* key) {
    return log.contains(key) && log[key].is_number() ? log[key].get<double>() : NAN;
}

std::string cpuName() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown processor";
}

// Every measured figure in the table is formatted here, apart from the plain frame count, so NaN
// shows the same way throughout.
std::string fixed(double v, int digits) {
    if (std::isnan(v)) return "n/a";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// The printed table: one row a figure, with its reference, ratio and verdict.
class Table {
  public:
    // A section is an ordinary row with a bold title and five empty cells, which keeps the whole
    // output one Markdown table.
    void section(const std::string& title) {
        rows_.push_back({"**" + title + "**", "", "", "", "", ""});
    }
    void row(const std::string& what, const std::string& value, const std::string& reference = "",
             const std::string& ratio = "", const std::string& budget = "", int verdict = -1) {
        // Negative means the row has no budget and its cell stays blank, 0 is a miss, and anything
        // above is a pass.
        std::string v = verdict < 0 ? "" : verdict ? "ok" : "MISSED";
        // Never reset, so a single missed row decides the closing message and the exit code.
        if (verdict == 0) missed_ = true;
        rows_.push_back({what, value, reference, ratio, budget, v});
    }
    bool missed() const { return missed_; }
    void print() const {
        std::printf("| Figure | dressup | Reference | Ratio | Budget | Verdict |\n");
        std::printf("|---|---:|---:|---:|---|---|\n");
        for (const auto& r : rows_)
            std::printf("| %s | %s | %s | %s | %s | %s |\n", r[0].c_str(), r[1].c_str(),
                        r[2].c_str(), r[3].c_str(), r[4].c_str(), r[5].c_str());
    }

  private:
    std::vector<std::array<std::string, 6>> rows_;
    bool missed_ = false;
};

// A reference of zero or below gives "n/a" instead of a division; 30 against 20 gives "1.50×".
std::string ratio(double a, double b) {
    return std::isnan(a) || std::isnan(b) || b <= 0 ? "n/a" : fixed(a / b, 2) + "×";
}
// A figure that was not measured counts as a miss, so a benchmark that fails to run cannot pass
// its budget silently. It never returns -1; rows without a budget simply don't call it.
int verdict(bool measured, bool holds) {
    return measured ? (holds ? 1 : 0) : 0;
}

// build and source are made absolute in main, and work and res lie below build. The work folder
// must exist before the first run, because logs and output are written there.
struct Paths {
    std::string build, source, work, res;
    std::string game() const { return build + "/dressup"; }
    std::string floor() const { return build + "/dressup_floor"; }
    std::string bench(const std::string& file) const { return source + "/bench/" + file; }
    std::string log(const std::string& name) const { return work + "/" + name + ".json"; }
    std::string output() const { return work + "/output.txt"; }
};

// Medians of first-frame times of several programs, their runs interleaved.
struct Starter {
    // Only the name, command and environment are given; startRuns fills the result vectors. The
    // name also becomes the log's file name, so it must be unique among the starters.
    Starter(std::string n, std::vector<std::string> a, std::vector<std::string> e)
        : name(std::move(n)), argv(std::move(a)), env(std::move(e)) {}
    std::string name;
    std::vector<std::string> argv, env;
    const char* key = "firstFrameSeconds";
    std::vector<double> seconds;
    std::vector<double> complete; // firstCompleteFrameSeconds, where given
    // One list per successful run, kept apart because the peer comparison takes its figures run by
    // run.
    std::vector<std::vector<double>> frames;
};

void startRuns(std::vector<Starter>& starters, const Paths& paths, int runs) {
    // Pass -1 is the unmeasured one, so 15 runs mean 16 starts of each program. Looping over the
    // starters inside spreads a slow spell of the machine across all of them.
    for (int i = -1; i < runs; ++i)
        for (Starter& s : starters) {
            const std::string log = paths.log(s.name);
            std::vector<std::string> argv = s.argv;
            argv.push_back("--bench-log");
            argv.push_back(log);
            const Outcome o = run(argv, s.env, log, paths.output());
            // A failed run is dropped and not repeated, so a median may rest on fewer values than
            // asked for; with none left it is NaN.
            if (i < 0 || !o.ok) continue;
            s.seconds.push_back(secondsOf(o.log, s.key));
            const double c = secondsOf(o.log, "firstCompleteFrameSeconds");
            // A missing or negative time means no complete frame was recorded, and it must not
            // pull the median down.
            if (!std::isnan(c) && c >= 0) s.complete.push_back(c);
            s.frames.push_back(framesOf(o.log));
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: dressup_bench BUILD_DIR SOURCE_DIR [--runs N] [--sessions N]\n");
        return 2;
    }
    Paths paths;
    paths.build = fs::absolute(argv[1]).string();
    paths.source = fs::absolute(argv[2]).string();
    int runs = 15, sessions = 3;
    // Options are read in pairs, so a last option without a value is ignored, as is an unknown
    // pair. Text that is not a number reads as 0 and is raised to 1.
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--sessions")) sessions = std::max(1, std::atoi(argv[i + 1]));
    }
    paths.work = paths.build + "/bench-work";
    paths.res = paths.build + "/res";
    fs::create_directories(paths.work);
    // Empties the shared output file, since the runs only append to it.
    std::ofstream(paths.output()).close();
    const char* display = std::getenv("DISPLAY");
    // An empty $DISPLAY counts as none.
    const bool window = display && *display;
    const std::string prefs = paths.work + "/start.sqlite3";
    // SDL's dummy audio driver lets the programs run on a machine without a sound device.
    const std::vector<std::string> headlessEnv{"SDL_AUDIODRIVER=dummy"};
    // vblank_mode=0 asks Mesa's drivers not to wait for the refresh either, in addition to SDL's
    // own setting.
    const std::vector<std::string> windowEnv{"SDL_RENDER_VSYNC=0", "vblank_mode=0",
                                             "SDL_AUDIODRIVER=dummy"};
    // The window remembers its place per progress file: a fresh folder keeps
    // every window run alike.
    const std::vector<std::string> game{paths.game(), "--prefs", prefs, "--mute"};
    // Takes the list by value, so the shared `game` command stays unchanged and each caller gets
    // its own extended copy.
    const auto with = [](std::vector<std::string> a, std::initializer_list<std::string> more) {
        a.insert(a.end(), more);
        return a;
    };

    Table table;
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("dressup benchmarks: %s, %u cores; release build; %d start runs, %d sessions\n\n",
                cpuName().c_str(), cores, runs, sessions);

    // 1. Start to first frame.
    std::vector<Starter> headless{
        {"floor-headless", {paths.floor(), "--headless"}, headlessEnv},
        // Frames that change nothing take microseconds headless: enough of them
        // that the pictures decoding on threads finish and the first complete
        // frame is seen.
        {"game-headless", with(game, {"--headless", "--frames", "20000"}), headlessEnv},
    };
    startRuns(headless, paths, runs);
    // Results are picked by position, so the order of the starters above must match these indices.
    // Logs hold seconds; 1e3 makes milliseconds.
    const double floorHeadless = median(headless[0].seconds) * 1e3;
    const double gameHeadless = median(headless[1].seconds) * 1e3;
    const double gameHeadlessComplete = median(headless[1].complete) * 1e3;
    table.section("Start to first frame (median, ms)");
    table.row("headless: floor program", fixed(floorHeadless, 1));
    table.row("headless: dressup, scene fight", fixed(gameHeadless, 1), fixed(floorHeadless, 1),
              ratio(gameHeadless, floorHeadless), "< 50 ms",
              verdict(!std::isnan(gameHeadless), gameHeadless < 50));
    table.row("headless: dressup, first frame with every picture", fixed(gameHeadlessComplete, 1),
              fixed(floorHeadless, 1), ratio(gameHeadlessComplete, floorHeadless));
    // Declared outside the branch because the peer section reads it later; it stays empty without
    // a display.
    std::vector<Starter> windowed;
    if (window) {
        // The order matters: 0 is the floor, 1 the game's normal start, 2 the peer and 3 the game
        // on the peer's screen. The peer is handed its log path as a plain argument, which must
        // match the path startRuns derives from its name.
        windowed = {
            {"floor-window", {paths.floor()}, windowEnv},
            {"game-window", with(game, {"--script", paths.bench("start_window.txt")}), windowEnv},
            {"peer-window",
             {"/usr/bin/love", paths.bench("peer-love"), paths.res, paths.log("peer-window"),
              "300"},
             windowEnv},
            {"game-peer-screen", with(game, {"--script", paths.bench("peer_screen.txt")}),
             windowEnv},
        };
        startRuns(windowed, paths, runs);
        const double floorWindow = median(windowed[0].seconds) * 1e3;
        const double gameWindow = median(windowed[1].seconds) * 1e3;
        table.row("Xvfb: floor program", fixed(floorWindow, 1));
        table.row("Xvfb: dressup, scene fight", fixed(gameWindow, 1), fixed(floorWindow, 1),
                  ratio(gameWindow, floorWindow), "≤ 1.5 × floor",
                  verdict(!std::isnan(gameWindow), gameWindow <= 1.5 * floorWindow));
        table.row("Xvfb: dressup, first frame with every picture",
                  fixed(median(windowed[1].complete) * 1e3, 1), fixed(floorWindow, 1),
                  ratio(median(windowed[1].complete) * 1e3, floorWindow));
    } else {
        table.row("Xvfb rows", "no $DISPLAY: skipped");
    }

    // 2, 3. The scripted session and its memory.
    table.section("Scripted session (bench/session.txt), headless, per frame update + render");
    std::vector<FrameStats> stats;
    // The second pass's growth is measured within its own process, from the
    // peak once the frames of the session alone had run.
    std::vector<double> peakOnce, peakTwice, growth;
    // Set by the plain session and used by the doubled one that follows, so the plain run must
    // come first in each round.
    std::size_t sessionFrames = 0;
    for (int i = 0; i < sessions; ++i) {
        for (const bool twice : {false, true}) {
            const std::string p = paths.work + "/session.sqlite3";
            // SQLite's -wal and -shm side files go together with the database; the scripts expect
            // fresh progress, and a leftover log could bring old state back.
            for (const char* suffix : {"", "-wal", "-shm"})
                fs::remove(p + suffix);
            const std::string log = paths.log(twice ? "session-twice" : "session");
            const Outcome o =
                run({paths.game(), "--headless", "--mute", "--prefs", p, "--script",
                     paths.bench(twice ? "session_twice.txt" : "session.txt"), "--bench-log", log},
                    headlessEnv, log, paths.output());
            if (!o.ok) continue;
            (twice ? peakTwice : peakOnce).push_back(double(o.peakKiB) / 1024);
            if (!twice) {
                sessionFrames = framesOf(o.log).size();
                stats.push_back(frameStats(framesOf(o.log)));
            } else if (const double first = peakAfter(o.log, sessionFrames); first > 0) {
                // The process's final peak minus its peak at the session's frame count, in MiB:
                // 104448 - 102400 KiB gives 2, which is over the budget of 1. Logs without peak
                // entries give -1 above and are left out.
                growth.push_back((double(o.peakKiB) - first) / 1024);
            }
        }
    }
    // Takes one FrameStats field from each run and returns the median of those. Slow-frame counts
    // of 0, 0 and 3 therefore give 0, which meets the budget.
    const auto statMedian = [&](double FrameStats::*field) {
        std::vector<double> v;
        for (const FrameStats& s : stats)
            v.push_back(s.*field);
        return median(v);
    };
    const bool sessionRan = !stats.empty();
    table.row("frames in the session", sessionRan ? std::to_string(stats.front().frames) : "n/a");
    table.row("median (ms)", fixed(statMedian(&FrameStats::median), 2));
    table.row("99th percentile (ms)", fixed(statMedian(&FrameStats::p99), 2), "", "", "< 4 ms",
              verdict(sessionRan, statMedian(&FrameStats::p99) < 4));
    // The limit is the exact 1000/60 ms; 16.7 is only its rounded label.
    table.row("maximum (ms)", fixed(statMedian(&FrameStats::max), 2), "", "", "≤ 16.7 ms",
              verdict(sessionRan, statMedian(&FrameStats::max) <= 1000.0 / 60));
    table.row("frames over 16.7 ms (60 Hz)", fixed(statMedian(&FrameStats::over60), 0), "", "", "0",
              verdict(sessionRan, statMedian(&FrameStats::over60) == 0));
    table.row("frames over 8.3 ms (120 Hz)", fixed(statMedian(&FrameStats::over120), 0), "", "",
              "aim: 0");
    table.section("Peak resident memory (MiB, median of runs)");
    const double once = median(peakOnce), twice = median(peakTwice);
    const double grew = median(growth);
    // The figure is shown in MiB but the budget is in decimal megabytes: 150 MB is about 143.1
    // MiB, so a row showing 145.0 is a miss.
    table.row("end of the session", fixed(once, 1), "", "", "< 150 MB",
              verdict(!std::isnan(once), once * 1024 * 1024 < 150e6));
    table.row("session + every category a second time", fixed(twice, 1), fixed(once, 1),
              ratio(twice, once), "< 150 MB",
              verdict(!std::isnan(twice), twice * 1024 * 1024 < 150e6));
    table.row("the second pass's growth, in its own run", fixed(grew, 1), "", "",
              "no growth (≤ +1 MiB)", verdict(!std::isnan(grew), grew <= 1));

    // 4. Micro-benchmarks.
    table.section("Micro-benchmarks (Google Benchmark, wall time)");
    const std::string microLog = paths.work + "/micro.json";
    // The results are read from the file named by --benchmark_out, because standard output goes to
    // the shared output file. The time limit is raised to 600 s for the repetitions.
    const Outcome micro =
        run({paths.build + "/dressup_micro", "--benchmark_format=json",
             "--benchmark_out=" + microLog, "--benchmark_out_format=json",
             "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"},
            headlessEnv, microLog, paths.output(), 600);
    if (micro.ok && micro.log.contains("benchmarks")) {
        for (const json& b : micro.log["benchmarks"]) {
            // With repetitions, Google Benchmark reports several aggregates for each benchmark;
            // only the median becomes a row.
            if (b.value("aggregate_name", "") != "median") continue;
            // run_name lacks the "_median" suffix that name carries for an aggregate, and the
            // comparisons below need the bare name.
            const std::string name = b.value("run_name", b.value("name", std::string("?")));
            const std::string unit = b.value("time_unit", std::string("ns"));
            const double t = b.value("real_time", NAN);
            // Brings the time to milliseconds whatever unit the benchmark chose; the last case is
            // seconds. 2500 us gives 2.5.
            const double ms = t / (unit == "ns"   ? 1e6
                                   : unit == "us" ? 1e3
                                   : unit == "ms" ? 1
                                                  : 1e-3);
            // Picks a readable unit: 0.0005 ms shows as "500.0 ns", 0.25 as "250.0 µs" and 2.5 as
            // "2.50 ms".
            const std::string shown = ms < 0.001 ? fixed(ms * 1e6, 1) + " ns"
                                      : ms < 1   ? fixed(ms * 1e3, 1) + " µs"
                                                 : fixed(ms, 2) + " ms";
            // Budgets are tied to the function names registered in bench/micro/micro.cpp. A
            // benchmark renamed there would fall through to the plain row and lose its budget
            // without notice.
            if (name == "CheckopenWithDurableWrite")
                table.row("rewarded unlock: Checkopen with its durable write", shown, "", "",
                          "< 10 ms", verdict(true, ms < 10));
            else if (name == "LookChangeWithDurableWrite")
                table.row("look change: kept with its durable write", shown, "", "", "< 5 ms",
                          verdict(true, ms < 5));
            else
                table.row(name, shown);
        }
    } else {
        // The explicit 0 makes a failed run of the whole suite a missed budget.
        table.row("micro-benchmarks", "did not run", "", "", "", 0);
    }

    // 5. The peer, under Xvfb.
    table.section("LÖVE 11 peer, the same still screen under Xvfb");
    if (window) {
        const Starter& peer = windowed[2];
        const Starter& ours = windowed[3];
        const double peerStart = median(peer.seconds) * 1e3;
        // Start times use the game's normal start, while the still-frame figures below use the run
        // that shows the peer's screen.
        const double ourStart = median(windowed[1].seconds) * 1e3;
        const double ourComplete = median(windowed[1].complete) * 1e3;
        table.row("start to first frame (ms)", fixed(ourStart, 1), fixed(peerStart, 1),
                  ratio(ourStart, peerStart), "ahead of the peer",
                  verdict(!std::isnan(peerStart), ourStart < peerStart));
        // The stricter comparison: our frame with every picture against the peer's first frame.
        table.row("start to first frame with every picture (ms)", fixed(ourComplete, 1),
                  fixed(peerStart, 1), ratio(ourComplete, peerStart), "ahead of the peer",
                  verdict(!std::isnan(peerStart), ourComplete < peerStart));
        // The still screen's frames after it settled: the last 240 of each run.
        const auto still = [](const Starter& s) {
            std::vector<double> medians, p99s;
            for (const auto& f : s.frames) {
                // A run of 300 frames contributes frames 60 to 299; one with 240 or fewer
                // contributes all it has.
                const std::vector<double> tail(f.size() > 240 ? f.end() - 240 : f.begin(), f.end());
                medians.push_back(median(tail) * 1e3);
                p99s.push_back(percentile(tail, 99) * 1e3);
            }
            // Medians over the runs of each run's own figure, so one disturbed run has little
            // effect.
            return std::pair{median(medians), median(p99s)};
        };
        const auto [peerMedian, peerP99] = still(peer);
        const auto [ourMedian, ourP99] = still(ours);
        table.row("still screen frame, median (ms)", fixed(ourMedian, 2), fixed(peerMedian, 2),
                  ratio(ourMedian, peerMedian), "ahead of the peer",
                  verdict(!std::isnan(peerMedian), ourMedian < peerMedian));
        table.row("still screen frame, 99th percentile (ms)", fixed(ourP99, 2), fixed(peerP99, 2),
                  ratio(ourP99, peerP99));
    } else {
        // The 0 marks this row as missed, unlike the skipped start rows, so the exit code is 1
        // without a display.
        table.row("peer", "no $DISPLAY: skipped", "", "", "", 0);
    }

    table.print();
    std::printf("\n%s\n", table.missed() ? "Some budgets were MISSED." : "Every budget holds.");
    return table.missed() ? 1 : 0;
}
