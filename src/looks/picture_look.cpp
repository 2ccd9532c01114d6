/*
 * Puts a look's text into a PNG and gets it back out. walk() is the shared path: it checks the
 * signature, lengths and CRCs while lookInPng() searches for the look's chunk or withLookChunk()
 * finds the place for a new one. openPicture() reads the file, has the keeper wear the look and
 * ends in one message to the player. A failure travels as an empty optional with its reason in
 * why, which must be empty when passed in.
 */
#include "looks/picture_look.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "looks/look_keeper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "state/language.h"
#include "unlock/adsmanager.h"

namespace dressup {

namespace {
constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};

// The table for the CRC-32 that PNG uses, lowest bit first. It is built once, on the first call,
// and shared from then on.
const std::array<std::uint32_t, 256>& crcTable() {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Starts from all ones and inverts at the end, as PNG requires; no bytes at all give 0.
std::uint32_t crcOf(std::string_view bytes) {
    std::uint32_t c = 0xffffffffu;
    for (const char b : bytes)
        c = crcTable()[(c ^ std::uint8_t(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Needs at least four bytes: 00 00 01 02 gives 258. Going through uint8_t first keeps a byte above
// 0x7f from being extended with its sign.
std::uint32_t bigEndian(std::string_view at) {
    return std::uint32_t(std::uint8_t(at[0])) << 24 | std::uint32_t(std::uint8_t(at[1])) << 16 |
           std::uint32_t(std::uint8_t(at[2])) << 8 | std::uint32_t(std::uint8_t(at[3]));
}

void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xff);
}

// The views point into the picture's bytes and hold only as long as those do.
struct Chunk {
    std::string_view type;
    std::string_view data;
    std::size_t start; // offset of the length field
};

// Walks the chunks; calls `f` for each until it returns false. False with why
// on damage.
template <class F> bool walk(std::string_view png, std::string& why, F&& f) {
    if (!png.starts_with(kSignature)) return why = "it is not a PNG picture", false;
    std::size_t at = kSignature.size();
    while (true) {
        // 12 bytes are the smallest chunk: length, type and CRC of four each, with no data.
        if (png.size() - at < 12) return why = "the picture ends in the middle of a chunk", false;
        const std::uint32_t length = bigEndian(png.substr(at, 4));
        // Compared with what is left, not added to the offset, so a huge length cannot wrap
        // around. It also keeps at within the picture for the next round.
        if (length > png.size() - at - 12)
            return why = "a chunk of the picture is longer than the file", false;
        // The CRC covers type and data but not the length. With 5 bytes of data this is 9 bytes
        // from at + 4, and the CRC follows at at + 13.
        const std::string_view typed = png.substr(at + 4, 4 + length);
        if (crcOf(typed) != bigEndian(png.substr(at + 8 + length, 4)))
            return why = "a chunk of the picture is damaged (its check does not match)", false;
        const Chunk chunk{typed.substr(0, 4), typed.substr(4), at};
        // Stopping early counts as success, and the chunks after this one are not checked.
        if (!f(chunk)) return true;
        if (chunk.type == "IEND") return true;
        at += 12 + length;
    }
}

// The text of an iTXt chunk with our keyword; nullopt when it is another's.
std::optional<std::string> lookText(std::string_view data, std::string& why) {
    const std::size_t end = data.find('\0');
    if (end == std::string_view::npos || data.substr(0, end) != kLookKeyword) return std::nullopt;
    std::string_view rest = data.substr(end + 1);
    // The first byte is the compression flag, and only 0, plain text, is accepted. The empty
    // string returned with why marks a chunk that is ours but unusable, unlike nullopt.
    if (rest.size() < 2 || rest[0] != 0) {
        why = "the look in the picture is compressed or damaged";
        return std::string();
    }
    rest.remove_prefix(2);                    // compression flag and method
    for (int field = 0; field < 2; ++field) { // language tag, translated keyword
        const std::size_t zero = rest.find('\0');
        if (zero == std::string_view::npos) {
            why = "the look in the picture is cut short";
            return std::string();
        }
        rest.remove_prefix(zero + 1);
    }
    // The text has no zero at its end; it runs to the end of the chunk.
    return std::string(rest);
}
} // namespace

std::optional<std::string> lookInPng(std::string_view png, std::string& why) {
    std::optional<std::string> found;
    std::string chunkWhy;
    const bool whole = walk(png, why, [&](const Chunk& c) {
        if (c.type != "iTXt") return true;
        found = lookText(c.data, chunkWhy);
        // Ends at the first chunk with our keyword, even an unusable one, so a later one is not
        // tried.
        return !found;
    });
    if (!whole) return std::nullopt;
    // Tested before found, which holds an empty string when our chunk was unusable.
    if (!chunkWhy.empty()) return why = chunkWhy, std::nullopt;
    if (!found) return why = "the picture holds no look of this game", std::nullopt;
    return found;
}

std::optional<std::string> withLookChunk(std::string_view png, std::string_view look,
                                         std::string& why) {
    // Zero can stand for not found, since the signature fills the first 8 bytes.
    std::size_t iend = 0;
    if (!walk(png, why, [&](const Chunk& c) {
            if (c.type == "IEND") iend = c.start;
            return true;
        }))
        return std::nullopt;
    if (!iend) return why = "the picture has no end", std::nullopt;
    std::string typed = "iTXt";
    typed += kLookKeyword;
    // The length is given because a plain literal would end at its first zero. lookText() skips
    // these same five bytes.
    typed += std::string_view("\0\0\0\0\0", 5); // keyword end, no compression, no tags
    typed += look;
    std::string out(png.substr(0, iend));
    // The length counts the data alone, so the four bytes of the type come off; the CRC below
    // covers both.
    putBigEndian(out, std::uint32_t(typed.size() - 4));
    out += typed;
    putBigEndian(out, crcOf(typed));
    out += png.substr(iend);
    return out;
}

std::optional<std::string> readPictureLook(const std::string& path, std::string& why) {
    // Opened without blocking, so a FIFO cannot hold the game; judged by what
    // was opened, so the file cannot change between the check and the read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return why = "it cannot be opened", std::nullopt;
    struct stat st {};
    std::string bytes;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
    } else if (std::uint64_t(st.st_size) > kMaxPictureBytes) {
        why = "it is too large for a picture of this game";
    } else {
        bytes.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        // A read may give fewer bytes than asked for, so it goes on until the size is reached. A
        // file that has shrunk ends the loop early and is refused below.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += std::size_t(n);
        }
        if (got != bytes.size()) why = "it could not be read";
    }
    ::close(fd);
    // why alone tells whether a step above failed, and the file is closed by now in each case.
    if (!why.empty()) return std::nullopt;
    return lookInPng(bytes, why);
}

void openPicture(World& world, LookKeeper& keeper, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::string message;
    std::string why;
    if (const auto text = readPictureLook(path, why)) {
        if (const auto locked = keeper.wearText(world, *text)) {
            logLine("looks", "opened " + path);
            message = say(world, "picture.opened", "name", name);
            if (*locked != 0)
                message +=
                    "\n" + say(world, "looks.locked-left-off", "count", std::to_string(*locked));
        } else {
            // Nothing from wearText() means the text was no usable look. Setting why sends this
            // case through the same report as a file that could not be read.
            why = "the look in it is damaged";
        }
    }
    if (!why.empty()) {
        logLine("looks", "not opening " + path + ": " + why);
        message = say(world, "picture.cannot-open", "name", name);
    }
    // Without this panel the result goes only to the log.
    if (Adsmanager* panel = world.findComponent<Adsmanager>()) panel->Custompanelopen(message);
}

} // namespace dressup
