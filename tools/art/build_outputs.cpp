/*
 * Writes the small text files that connect a tool run with the build: a depfile and a stamp, or a
 * sorted list for the game. Both functions create the parent directory first and report failure
 * through the return value and an error text with the path.
 */
#include "build_outputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace dressup::art {
namespace {

// Escapes a path for Make's rule syntax: a blank, # or backslash gets a backslash before it, and $
// is doubled. For example, a$b becomes a$$b.
std::string escaped(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

} // namespace

bool writeStampAndDepfile(const std::string& stamp, const std::string& depfile,
                          const std::set<std::string>& sources, std::string& error) {
    std::error_code ec;
    if (!depfile.empty()) {
        // The error code is not looked at: if the directory is missing, the stream cannot open and
        // the check below reports it.
        std::filesystem::create_directories(std::filesystem::path(depfile).parent_path(), ec);
        std::ofstream d(depfile);
        d << escaped(stamp) << ':';
        for (const auto& s : sources)
            d << " \\\n  " << escaped(s);
        d << '\n';
        if (!d) {
            error = depfile + ": cannot be written";
            return false;
        }
    }
    std::filesystem::create_directories(std::filesystem::path(stamp).parent_path(), ec);
    // Written last, so a depfile that failed leaves no new stamp and the group does not count as
    // done.
    std::ofstream s(stamp, std::ios::trunc);
    if (!s) {
        error = stamp + ": cannot be written";
        return false;
    }
    return true;
}

bool writeSortedList(const std::string& path, const std::string& header,
                     std::vector<std::string> lines, std::string& error) {
    // Sorting makes the file independent of the order in which the lines were collected.
    std::sort(lines.begin(), lines.end());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        // The block closes the file before it is renamed.
        std::ofstream out(tmp);
        out << "# " << header << '\n';
        for (const std::string& line : lines)
            out << line << '\n';
        if (!out.flush()) return error = tmp + ": cannot be written", false;
    }
    // The temporary file lies in the same directory, so the rename stays within one file system
    // and replaces the old list in one step.
    std::filesystem::rename(tmp, path, ec);
    if (ec) return error = path + ": " + ec.message(), false;
    return true;
}

} // namespace dressup::art
