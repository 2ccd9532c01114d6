/*
 * Keeps rendered label pixels in one file and hands them back as surfaces. The first find() with a
 * path set loads the file into stored_; a match is copied out, while keep() copies in a surface
 * the caller has rendered. Both gather their labels in used_, and save() writes exactly that set,
 * which then replaces stored_. A label neither found nor kept since the last save therefore drops
 * out when the file is rewritten. With an empty path find() and keep() do nothing, so save() has
 * nothing to write.
 */
#include "platform/video/label_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/system/user_folders.h"

namespace dressup {

namespace fs = std::filesystem;

namespace {
// Compared and written without the closing zero byte. A change to the layout below needs a new
// text here, or older files would be read by the new rules.
constexpr char kMagic[] = "dressup labels 1\n";
// A label wider or taller than the screen many times over is not a label.
constexpr std::uint32_t kLargestSide = 8192;

// Numbers are stored in the machine's own byte order, with no conversion. A short read gives
// false.
bool readU32(std::istream& in, std::uint32_t& v) {
    return bool(in.read(reinterpret_cast<char*>(&v), sizeof v));
}
void writeU32(std::ostream& out, std::uint32_t v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
}
} // namespace

std::string LabelCache::keyOf(const std::string& look, const std::string& fontFile) {
    // Each font file is examined once per cache object and the answer remembered, a failed stat
    // included, as the empty string.
    auto [it, added] = fontIds_.try_emplace(fontFile);
    if (added) {
        struct stat st {};
        if (::stat(fontFile.c_str(), &st) == 0)
            it->second = std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) +
                         '.' + std::to_string(st.st_mtim.tv_nsec);
    }
    if (it->second.empty()) return ""; // a font file that is not there is never the same
    // A font of 1200 bytes changed at second 5, nanosecond 7 ends the key with "1200 5.7". The
    // parts are compared for equality and not parsed again.
    return look + '\n' + fontFile + '\n' + it->second;
}

void LabelCache::read() {
    // Set before anything can fail, so a missing or damaged file is tried once and not again at
    // every find().
    read_ = true;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    char magic[sizeof kMagic - 1];
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) return;
    // Filled aside: an early return below leaves stored_ as it was, without half a file in it.
    std::unordered_map<std::string, Label> labels;
    std::uint32_t count;
    if (!readU32(in, count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t keyBytes, w, h;
        // The length is checked before the string is allocated: a key above 65536 bytes rejects
        // the whole file.
        if (!readU32(in, keyBytes) || keyBytes > (1u << 16)) return;
        std::string key(keyBytes, '\0');
        // The sides are bounded before the pixels are allocated, so one label asks for at most
        // 8192 x 8192 x 4 bytes, 256 MiB.
        if (!in.read(key.data(), keyBytes) || !readU32(in, w) || !readU32(in, h) || w == 0 ||
            h == 0 || w > kLargestSide || h > kLargestSide)
            return;
        Label label{int(w), int(h), std::vector<std::uint32_t>(std::size_t(w) * h)};
        if (!in.read(reinterpret_cast<char*>(label.pixels.data()),
                     std::streamsize(label.pixels.size() * sizeof(std::uint32_t))))
            return;
        labels.insert_or_assign(std::move(key), std::move(label));
    }
    if (in.peek() != std::char_traits<char>::eof()) return; // more than it says it holds
    stored_ = std::move(labels);
}

SDL_Surface* LabelCache::find(const std::string& look, const std::string& fontFile) {
    if (file_.empty()) return nullptr;
    if (!read_) read();
    const std::string key = keyOf(look, fontFile);
    const auto it = key.empty() ? stored_.end() : stored_.find(key);
    if (it == stored_.end()) return nullptr;
    const Label& label = it->second;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, label.w, label.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Copied row by row, since the surface's pitch may be larger than a packed row: a label 3 wide
    // has rows of 12 bytes.
    for (int y = 0; y < label.h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch,
                    label.pixels.data() + std::size_t(y) * label.w,
                    std::size_t(label.w) * sizeof(std::uint32_t));
    // Marks the label for the next save; otherwise a rewrite caused by some other label would drop
    // it from the file.
    used_.insert_or_assign(key, label);
    return s;
}

void LabelCache::keep(const std::string& look, const std::string& fontFile,
                      const SDL_Surface* pixels) {
    // The rows are copied as they are, so another pixel format is turned away, not converted.
    if (file_.empty() || !pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        pixels->w <= 0 || pixels->h <= 0)
        return;
    const std::string key = keyOf(look, fontFile);
    if (key.empty()) return;
    Label label{pixels->w, pixels->h,
                std::vector<std::uint32_t>(std::size_t(pixels->w) * pixels->h)};
    for (int y = 0; y < label.h; ++y)
        std::memcpy(label.pixels.data() + std::size_t(y) * label.w,
                    static_cast<const std::uint8_t*>(pixels->pixels) +
                        std::size_t(y) * pixels->pitch,
                    std::size_t(label.w) * sizeof(std::uint32_t));
    used_.insert_or_assign(key, std::move(label));
    // Set here and not in find(): when every label came from the file, save() leaves the file
    // alone.
    kept_ = true;
}

void LabelCache::save() {
    // The flag and used_ are emptied before the early return, so each save closes one collection
    // and the next starts from nothing, whether or not a file is written.
    const bool write = kept_;
    kept_ = false;
    std::unordered_map<std::string, Label> used;
    used.swap(used_);
    if (!write) return;
    std::error_code ec;
    // A failure stays in ec through the writing, so the rename is skipped and the part file
    // removed.
    fs::create_directories(fs::path(file_).parent_path(), ec);
    // Aside and renamed: a game starting meanwhile reads the old file or the new.
    const std::string part = file_ + "." + std::to_string(::getpid()) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(kMagic, sizeof kMagic - 1);
        writeU32(out, std::uint32_t(used.size()));
        for (const auto& [key, label] : used) {
            writeU32(out, std::uint32_t(key.size()));
            out.write(key.data(), std::streamsize(key.size()));
            writeU32(out, std::uint32_t(label.w));
            writeU32(out, std::uint32_t(label.h));
            out.write(reinterpret_cast<const char*>(label.pixels.data()),
                      std::streamsize(label.pixels.size() * sizeof(std::uint32_t)));
        }
        // A stream that failed stays failed, so this one check covers the opening and every write
        // before it. The block's end closes the file before it is renamed.
        if (!out.flush()) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(part, file_, ec);
    if (ec) {
        fs::remove(part, ec);
        logLine("render", "cannot keep the first frame's labels in " + file_);
        return;
    }
    stored_ = std::move(used);
}

std::string defaultLabelCachePath() {
    return (xdgFolder("XDG_CACHE_HOME", homeFolder() / ".cache") / "dressup" / "labels.bin")
        .string();
}

} // namespace dressup
