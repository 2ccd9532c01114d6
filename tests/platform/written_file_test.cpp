// Writing where someone may have put a file or a link first: a new file takes
// the first free name however many are taken and never writes through a link;
// a replaced file swaps a link for the file; nothing half-written stays.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../support/temp_folder.h"
#include "platform/system/written_file.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, the same as an empty one, and links are followed.
// Callers that need a real file check its type separately.
std::string contents(const fs::path& path) {
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file when put
// returns.
void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(WrittenFile, ANewFileTakesTheFirstFreeNameAndNeverGoesThroughALink) {
    struct Case {
        const char* name;
        // Puts what stands in the folder before the write; returns the name
        // the write must take.
        std::function<std::string(const fs::path& folder, const fs::path& outside)> before;
    };
    const Case cases[] = {
        {"an empty folder", [](const fs::path&, const fs::path&) { return "shot.png"; }},
        {"a link pointing nowhere at the name",
         [](const fs::path& folder, const fs::path& outside) {
             // The link's target does not exist. A write that followed the link would create it in
             // the outside folder, which the entry count below would show.
             fs::create_symlink(outside / "written-through.png", folder / "shot.png");
             return "shot-2.png";
         }},
        {"a link to a file at the name",
         [](const fs::path& folder, const fs::path& outside) {
             put(outside / "target.png", "target");
             fs::create_symlink(outside / "target.png", folder / "shot.png");
             return "shot-2.png";
         }},
        {"a folder at the name",
         [](const fs::path& folder, const fs::path&) {
             fs::create_directory(folder / "shot.png");
             return "shot-2.png";
         }},
        {"1,200 names taken",
         [](const fs::path& folder, const fs::path&) {
             put(folder / "shot.png", "taken 1");
             // shot.png counts as the first, so numbering starts at 2; with shot-2 to shot-1200
             // that makes 1,200 names taken and shot-1201 the first free one.
             for (int n = 2; n <= 1200; ++n)
                 put(folder / ("shot-" + std::to_string(n) + ".png"), "taken " + std::to_string(n));
             return "shot-1201.png";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp("dressup-written"), away("dressup-outside");
        const fs::path folder = temp.path, outside = away.path;
        const std::string expected = c.before(folder, outside);
        std::vector<std::pair<fs::path, fs::file_status>> before;
        // The types are read without following links, so a link is remembered as a link, and
        // before the write, so the list holds just what must survive it.
        for (const auto& e : fs::directory_iterator(folder))
            before.emplace_back(e.path(), e.symlink_status());
        const std::size_t outsideBefore =
            std::distance(fs::directory_iterator(outside), fs::directory_iterator());

        std::string why;
        const auto path = writeNewFile(folder.string(), "shot", ".png", "new picture", why);
        // The test stops here on failure, because the lines below dereference path.
        ASSERT_TRUE(path) << why;
        EXPECT_EQ(*path, (folder / expected).string());
        // symlink_status looks at the name itself; a plain is_regular_file(*path) would also pass
        // for a link to a file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(*path)));
        EXPECT_EQ(contents(*path), "new picture");
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()),
                  std::ptrdiff_t(outsideBefore))
            << "nothing is written outside the folder";
        for (const auto& [taken, status] : before) {
            EXPECT_EQ(fs::symlink_status(taken).type(), status.type()) << taken;
            if (fs::is_regular_file(status)) {
                // rfind with position 0 tests for a prefix. The files that stood in the folder
                // were written with contents starting "taken", while the new one holds "new
                // picture".
                EXPECT_EQ(contents(taken).rfind("taken", 0), 0u) << taken << " was overwritten";
            }
        }
        // The type check above would not notice a link that now points elsewhere, so the folder it
        // leads to is checked too.
        if (fs::is_symlink(folder / "shot.png")) {
            EXPECT_EQ(fs::read_symlink(folder / "shot.png").parent_path(), outside);
        }
        if (fs::exists(outside / "target.png")) {
            EXPECT_EQ(contents(outside / "target.png"), "target");
        }
    }
}

TEST(WrittenFile, ANewFileThatCannotBeMadeSaysWhyAndLeavesNothing) {
    testing::TempFolder temp("dressup-written");
    std::string why;
    EXPECT_FALSE(writeNewFile((temp.path / "no" / "such").string(), "shot", ".png", "x", why));
    EXPECT_FALSE(why.empty());
    put(temp.path / "file", "not a folder");
    // Cleared so that the check below sees the message of the second call and not what the first
    // one left.
    why.clear();
    EXPECT_FALSE(writeNewFile((temp.path / "file").string(), "shot", ".png", "x", why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(contents(temp.path / "file"), "not a folder");
}

TEST(WrittenFile, AReplacedFileIsWholeAndSwapsALinkForTheFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& outside)> before;
        // The result replaceFile must return; of these cases only a folder at the name is refused.
        bool replaced;
    };
    const Case cases[] = {
        {"no file yet", [](const fs::path&, const fs::path&) {}, true},
        {"an old file", [](const fs::path& file, const fs::path&) { put(file, "old"); }, true},
        {"a link pointing nowhere",
         [](const fs::path& file, const fs::path& outside) {
             fs::create_symlink(outside / "written-through", file);
         },
         true},
        {"a link to another file",
         [](const fs::path& file, const fs::path& outside) {
             put(outside / "target", "target");
             fs::create_symlink(outside / "target", file);
         },
         true},
        {"a part left by a killed run",
         [](const fs::path& file, const fs::path&) {
             put(file, "old");
             put(file.string() + ".part", "half");
         },
         true},
        {"a link standing at the part",
         [](const fs::path& file, const fs::path& outside) {
             // A write that opened the part through this link would create through-the-part
             // outside the folder.
             fs::create_symlink(outside / "through-the-part", file.string() + ".part");
         },
         true},
        {"a FIFO at the name",
         [](const fs::path& file, const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         true},
        {"a folder at the name",
         [](const fs::path& file, const fs::path&) { fs::create_directory(file); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder temp("dressup-replaced"), away("dressup-outside");
        const fs::path file = temp.path / "window.txt";
        c.before(file, away.path);
        std::string why;
        // Opening a FIFO for writing normally blocks until there is a reader, so in that case a
        // replacement that opened the name itself would hang here instead of returning.
        EXPECT_EQ(replaceFile(file.string(), "1 2 3 4\n", why), c.replaced) << why;
        // exists on the path alone follows links and would say no for a dangling one; with
        // symlink_status a link left at the part is found too.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".part")))
            << "no part is left behind";
        for (const char* name : {"written-through", "through-the-part"})
            EXPECT_FALSE(fs::exists(away.path / name)) << name;
        if (fs::exists(away.path / "target")) {
            EXPECT_EQ(contents(away.path / "target"), "target");
        }
        if (!c.replaced) {
            EXPECT_FALSE(why.empty());
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(file)));
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(contents(file), "1 2 3 4\n");
    }
}

TEST(WrittenFile, AStalePartGoesAndAnythingElseStays) {
    testing::TempFolder temp("dressup-stale");
    const fs::path file = temp.path / "window.txt";
    put(file, "kept");
    put(file.string() + ".part", "half");
    removeStalePart(file.string());
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    EXPECT_EQ(contents(file), "kept");

    // elsewhere is never created, so the link dangles and the check after the call has to look at
    // the link itself.
    fs::create_symlink(temp.path / "elsewhere", file.string() + ".part");
    removeStalePart(file.string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".part")));

    // The previous call must have freed the name, or no folder could be made here.
    fs::create_directory(file.string() + ".part");
    removeStalePart(file.string());
    EXPECT_TRUE(fs::is_directory(file.string() + ".part")) << "a folder is not ours to remove";
}

} // namespace
} // namespace dressup
