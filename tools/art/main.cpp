// dressup_art: makes the game's packaged pictures and sounds from the sources
// under art/, and the contact sheets for reviewing them.
//
//   dressup_art pictures ART RECIPE RES STAMP [DEPFILE]
//   dressup_art sounds RES STAMP
//   dressup_art sizes RES
//   dressup_art sheets ART RES OUT
//   dressup_art distances ART RES [PAIRS]   (closest pairs and silhouettes)
//
// Every command exits non-zero with a message on bad input and writes its
// stamp only after everything it makes has been written.
#include "build_outputs.h"
#include "contact_sheets.h"
#include "distance_report.h"
#include "picture_group.h"
#include "platform/core/log.h"
#include "size_list.h"
#include "sound_synth.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace dressup;
using namespace dressup::art;

namespace {

int usage() {
    logLine("art", "usage: dressup_art pictures ART RECIPE RES STAMP [DEPFILE] | sounds RES STAMP "
                   "| sizes RES | sheets ART RES OUT | distances ART RES [PAIRS]");
    return 2;
}

int finish(bool ok, const std::string& stamp, const std::string& depfile,
           const std::set<std::string>& sources, std::string& error, const std::string& done) {
    if (ok) ok = writeStampAndDepfile(stamp, depfile, sources, error);
    if (!ok) {
        logLine("art", error);
        return 1;
    }
    logLine("art", done);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) return usage();
    std::string error;
    std::set<std::string> sources;
    const std::string& cmd = a[0];
    if (cmd == "pictures" && (a.size() == 5 || a.size() == 6)) {
        GroupResult r;
        const bool ok = makePictureGroup(a[1], a[2], a[3], 0, sources, r, error);
        return finish(ok, a[4], a.size() == 6 ? a[5] : "", sources, error,
                      std::filesystem::path(a[2]).stem().string() + ": " +
                          std::to_string(r.pictures) + " pictures, " + std::to_string(r.thumbs) +
                          " buttons");
    }
    if (cmd == "sounds" && a.size() == 3) {
        const bool ok = writeSounds(a[1], error);
        return finish(ok, a[2], "", sources, error, "sounds: music and click");
    }
    if (cmd == "sizes" && a.size() == 2) {
        int listed = 0;
        if (!writeSizeList(a[1], listed, error)) {
            logLine("art", error);
            return 1;
        }
        logLine("art", "sizes: " + std::to_string(listed) + " pictures listed");
        return 0;
    }
    if (cmd == "sheets" && a.size() == 4) {
        int sheets = 0;
        if (!makeContactSheets(a[1], a[2], a[3], sheets, error)) {
            logLine("art", error);
            return 1;
        }
        logLine("art", "contact sheets: " + std::to_string(sheets) + " written to " + a[3]);
        return 0;
    }
    if (cmd == "distances" && (a.size() == 3 || a.size() == 4)) {
        // Exits 1 when two items of a category are too close to tell apart, or
        // a large category has too few silhouettes.
        const int pairs = a.size() == 4 ? std::atoi(a[3].c_str()) : 3;
        if (reportDistances(a[1], a[2], pairs, error)) return 0;
        if (!error.empty()) logLine("art", error);
        return 1;
    }
    return usage();
}
