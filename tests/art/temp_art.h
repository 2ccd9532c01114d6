#pragma once
// A throw-away art folder for running the art tool on tiny recipes: files are
// written below art/, pictures drawn into res/, and everything is removed at
// the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace dressup::arttest {

struct TempArt {
    std::filesystem::path root;
    explicit TempArt(const std::string& name)
        : root(std::filesystem::temp_directory_path() /
               ("dressup-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "art" / "recipes");
    }
    ~TempArt() { std::filesystem::remove_all(root); }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / "art" / relative) << text;
    }
    // Runs `dressup_art ARGS` with `output` (when given) taking what it prints;
    // true when it exits 0.
    bool tool(const std::string& args, std::string* output = nullptr) const {
        const auto out = root / "out.txt";
        const std::string command = std::string(DRESSUP_BINARY_DIR) + "/dressup_art " + args +
                                    " > " + out.string() + " 2>&1";
        const bool ok = std::system(command.c_str()) == 0;
        if (output) {
            std::ifstream in(out);
            output->assign(std::istreambuf_iterator<char>(in), {});
        }
        return ok;
    }
    // Draws the group of recipes/NAME.recipe; true when the tool succeeds.
    bool draw(const std::string& recipe) const {
        return tool("pictures " + (root / "art").string() + " " +
                    (root / "art/recipes" / (recipe + ".recipe")).string() + " " +
                    (root / "res").string() + " " + (root / (recipe + ".stamp")).string());
    }
};

} // namespace dressup::arttest
