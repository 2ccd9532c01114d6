#pragma once
// A folder of a test's own under /tmp, removed with all it holds when the
// test ends. Its path is empty when it could not be made.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace dressup::testing {

struct TempFolder {
    // /tmp/<name>-XXXXXX, the X's made unique.
    explicit TempFolder(const std::string& name) {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path path;
};

} // namespace dressup::testing
