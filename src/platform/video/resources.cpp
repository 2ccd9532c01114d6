/*
 * Turns names into sprites and sounds under one root folder. A sprite look-up goes through the
 * interned assets, then the remembered misses, then the lists checked against the folder's
 * listing, and last the PNG header. The answer ends up in sprites_ or missingLogged_, so asking
 * for the same sprite again does not touch the disk. Sprites point to assets this object owns and
 * must not be used after it is destroyed.
 */
#include "platform/video/resources.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/core/log.h"
#include "platform/system/regular_file.h"

namespace dressup {

namespace fs = std::filesystem;

const std::string& Sprite::name() const {
    static const std::string none;
    return asset_ ? asset_->name : none;
}

namespace {
// The whole text must be a number: "12x" stops early and fails, as do an empty text and a number
// too big for int. A minus sign passes here; the caller refuses the negative result.
bool wholeNumber(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
} // namespace

bool parsePictureSizeLine(std::string_view line, std::string& name, int& width, int& height,
                          std::string& why) {
    // readLists uses one why for all lines: left over from a bad line, it would get a following
    // comment line reported as bad too.
    why.clear();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return false;
    // Works from the end so that the name may hold spaces: "back/big hat 40 60" has second at 15
    // and first at 12, which leaves "back/big hat" as the name.
    const std::size_t second = line.rfind(' ');
    const std::size_t first = second == 0 || second == std::string_view::npos
                                  ? std::string_view::npos
                                  : line.rfind(' ', second - 1);
    if (first == 0 || first == std::string_view::npos)
        return why = "expected a name, a width and a height", false;
    if (!wholeNumber(line.substr(first + 1, second - first - 1), width) ||
        !wholeNumber(line.substr(second + 1), height) || width <= 0 || height <= 0)
        return why = "the width and the height must be whole numbers above 0", false;
    name = std::string(line.substr(0, first));
    return true;
}

std::string pictureSizeLine(const std::string& name, int width, int height) {
    return name + ' ' + std::to_string(width) + ' ' + std::to_string(height);
}

Resources::Resources(std::string root) : root_(std::move(root)) {}

void Resources::readLists() {
    // Set before reading, so a list that cannot be read is not tried again at each look-up.
    listsRead_ = true;
    places_ = readPictureIndex(root_ + "/res");
    const std::string list = root_ + "/res/" + kPictureSizesFile;
    std::string text, line, name, why;
    if (!readRegularFile(list, kMaxListBytes, text, why)) {
        if (why != "missing") logLine("resources", list + ": cannot be read (" + why + ")");
        return;
    }
    std::istringstream in(text);
    for (int number = 1; std::getline(in, line); ++number) {
        Size size;
        if (parsePictureSizeLine(line, name, size.width, size.height, why))
            sizes_[name] = size;
        else if (!why.empty())
            logLine("resources",
                    list + ":" + std::to_string(number) + ": " + why + "; the line is skipped");
    }
}

// A scene names a couple of thousand pictures: a plain read of the 24 bytes is
// a fraction of a buffered stream's cost, which starts by reading 8 KiB.
bool readPngSize(const std::string& path, int& w, int& h) {
    // Not blocking on a FIFO; only a regular file has a size to read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    // Enough for the 8-byte signature, the first chunk's length and type, and the width and height
    // at offsets 16 and 20.
    unsigned char b[24];
    struct stat st {};
    const ssize_t got =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::pread(fd, b, sizeof b, 0) : -1;
    ::close(fd);
    if (got != ssize_t(sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return false;
    auto be32 = [&](int o) {
        // Unsigned before the shift, as a first byte of 128 or more shifted by 24 does not fit an
        // int. Bytes 0, 0, 1, 64 give 320; a value above the int range turns negative and fails
        // the last check.
        return int(std::uint32_t(b[o]) << 24 | std::uint32_t(b[o + 1]) << 16 |
                   std::uint32_t(b[o + 2]) << 8 | std::uint32_t(b[o + 3]));
    };
    w = be32(16);
    h = be32(20);
    return w > 0 && h > 0;
}

namespace {
bool safeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos)
        return false;
    return name.find('\\') == std::string_view::npos;
}
} // namespace

const Resources::Folder& Resources::readFolder(std::string_view folder) {
    // The entry is made before the folder is opened, so one that cannot be opened stays as an
    // empty set and is not tried again. References to the map's elements survive rehashing, which
    // keeps lastFolder_ valid as folders are added.
    Folder& read = *folders_.try_emplace(std::string(folder)).first;
    DIR* dir = ::opendir((root_ + "/res/" + std::string(folder)).c_str());
    if (!dir) return read;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view file = e->d_name;
        if (e->d_type != DT_DIR && file.size() > 4 && file.ends_with(".png"))
            read.second.emplace(file.substr(0, file.size() - 4));
    }
    ::closedir(dir);
    return read;
}

bool Resources::folderHolds(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
    // Pictures come folder by folder: the last folder is kept at hand.
    if (!lastFolder_ || lastFolder_->first != folder) {
        const auto it = folders_.find(folder);
        lastFolder_ = it != folders_.end() ? &*it : &readFolder(folder);
    }
    const TextSet& pictures = lastFolder_->second;
    // "back/12" looks for "12" in "back". Without a slash, npos + 1 wraps to 0 and the whole name
    // is looked for in res/ itself.
    return pictures.find(name.substr(slash + 1)) != pictures.end();
}

Sprite Resources::intern(std::unique_ptr<SpriteAsset> asset) {
    const SpriteAsset* raw = asset.get();
    // The key views the name inside the heap asset, which stays put when its pointer moves. The
    // name must not be interned yet: emplace would drop the new asset and leave raw dangling.
    sprites_.emplace(std::string_view(raw->name), std::move(asset));
    return Sprite(raw);
}

bool Resources::has(std::string_view name) {
    if (sprites_.find(name) != sprites_.end()) return true;
    return safeName(name) && folderHolds(name);
}

std::vector<std::string> Resources::missingPictures() const {
    std::vector<std::string> names;
    for (const auto& [name, logged] : missingLogged_)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

Sprite Resources::sprite(std::string_view name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return Sprite(it->second.get());
    const std::string key(name);
    // A miss is final for this object: a picture added later is not looked for again.
    if (missingLogged_.count(key)) return Sprite();
    if (!listsRead_) readLists();
    int w = 0, h = 0;
    const std::string path = root_ + "/res/" + key + ".png";
    const auto place = places_.find(key);
    const auto size = sizes_.find(key);
    bool found = false, listed = false;
    if (safeName(name)) {
        // A list entry alone is not enough: when the folder does not hold the file, listed stays
        // false and the header read below settles it.
        listed = (place != places_.end() || size != sizes_.end()) && folderHolds(key);
        if (place != places_.end()) {
            // The file holds only the part: the header would give the part's size.
            found = listed || readPngSize(path, w, h);
            w = place->second.canvasWidth;
            h = place->second.canvasHeight;
        } else if (listed) {
            found = true;
            w = size->second.width;
            h = size->second.height;
        } else {
            found = readPngSize(path, w, h);
        }
    }
    if (!found) {
        missingLogged_[key] = true;
        logLine("resources", "no sprite \"" + key + "\" (" + path + ")");
        return Sprite();
    }
    auto asset = std::make_unique<SpriteAsset>(SpriteAsset{key, path, w, h});
    if (place != places_.end()) {
        asset->partX = place->second.x;
        asset->partY = place->second.y;
        asset->partWidth = place->second.width;
        asset->partHeight = place->second.height;
    }
    return intern(std::move(asset));
}

AudioClip Resources::audio(std::string_view name) {
    const std::string key(name);
    for (const char* ext : {".wav", ".ogg"}) {
        const std::string path = root_ + "/res/" + key + ext;
        if (safeName(name) && fs::exists(path)) return AudioClip{key, path};
    }
    // Only the log line is held back: a missing sound is looked for again at each call. The prefix
    // keeps its entry from making sprite() treat a picture of the same name as missing.
    if (!missingLogged_.count("audio:" + key)) {
        missingLogged_["audio:" + key] = true;
        logLine("resources", "no sound \"" + key + "\"");
    }
    return AudioClip{key, ""};
}

std::string Resources::dataPath(std::string_view relative) const {
    return root_ + "/data/" + std::string(relative);
}

std::string findResourceRoot(const std::string& argv0, const std::string& override) {
    if (!override.empty()) return override;
    if (const char* env = std::getenv("DRESSUP_ROOT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    const fs::path dir = exe.parent_path();
    // For /opt/bin/game this tries /opt/bin, then /opt/share/dressup. When neither holds
    // data/scenes, the executable's own folder is returned all the same. An override or
    // $DRESSUP_ROOT is taken without this test.
    for (const fs::path& candidate : {dir, dir.parent_path() / "share" / "dressup"})
        if (fs::exists(candidate / "data" / "scenes", ec)) return candidate.string();
    return dir.string();
}

} // namespace dressup
