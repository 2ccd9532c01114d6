// The baked scene: the screen read back from it is the screen its JSON files
// make, and a stale or damaged bake is never used.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "../support/log_capture.h"
#include "../support/temp_folder.h"
#include "../support/test_world.h"
#include "platform/core/app.h"
#include "platform/scene/baked_scene.h"
#include "platform/core/field_codecs.h"
#include "platform/scene/first_frame.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::TestWorld;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
// A damaged copy whose checksum is made right again, so that the reading
// itself has to find what is wrong.
std::string withChecksum(std::string bytes) {
    const std::uint64_t sum = bakeHash(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + i] = char(sum >> (8 * i));
    return bytes;
}

// The game's scene files copied to a folder of their own, with their bake.
class BakedScene : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        fs::copy(fs::path(DRESSUP_SOURCE_DIR) / "data/scenes", folder_,
                 fs::copy_options::recursive);
        bake_ = folder_ / "fight.scene";
        TestWorld source;
        SceneLoadOptions options{folder_.string(), {}, &record_, false};
        ASSERT_EQ(loadSceneFile(*source.world, options, "fight"), "");
        objects_ = source.world->allObjects().size();
        ASSERT_EQ(writeBakedScene(*source.world, record_, folder_.string(), bake_.string()), "");
    }

    // The screen loaded by the game's own path, awake, as the state file tells it.
    std::string stateOf(bool useBaked) {
        TestWorld tw;
        tw.options = SceneLoadOptions{folder_.string(), {}, nullptr, useBaked};
        EXPECT_EQ(tw.world->loadScene("fight"), "");
        tw.frames(2);
        const fs::path file = folder_ / (useBaked ? "baked.json" : "json.json");
        std::string error;
        EXPECT_TRUE(writeState(*tw.world, file.string(), error)) << error;
        return readAll(file);
    }

    testing::TempFolder temp_{"dressup-bake"};
    const fs::path folder_ = temp_.path;
    fs::path bake_;
    SceneRecord record_;
    std::size_t objects_ = 0;
};

TEST_F(BakedScene, ReadsBackTheWorldTheFilesMake) {
    TestWorld copy;
    SceneRecord again;
    std::vector<FirstFrame> told;
    ASSERT_EQ(readBakedScene(*copy.world, folder_.string(), bake_.string(), &again,
                             [&](FirstFrame first) { told.push_back(std::move(first)); }),
              "");
    // What the first frame draws is told once, as the world read back has it.
    ASSERT_EQ(told.size(), 1u);
    const FirstFrame expected = firstFrameOf(*copy.world);
    ASSERT_EQ(told[0].pictures.size(), expected.pictures.size());
    for (std::size_t i = 0; i < expected.pictures.size(); ++i) {
        EXPECT_EQ(told[0].pictures[i].sprite, expected.pictures[i].sprite);
        EXPECT_EQ(told[0].pictures[i].width, expected.pictures[i].width);
        EXPECT_EQ(told[0].pictures[i].height, expected.pictures[i].height);
    }
    ASSERT_EQ(told[0].texts.size(), expected.texts.size());
    for (std::size_t i = 0; i < expected.texts.size(); ++i) {
        const FirstText &a = told[0].texts[i], &b = expected.texts[i];
        EXPECT_EQ(std::tie(a.text, a.size, a.bold, a.align, a.width),
                  std::tie(b.text, b.size, b.bold, b.align, b.width));
        EXPECT_EQ(a.color, b.color);
    }
    EXPECT_EQ(copy.world->allObjects().size(), objects_);
    EXPECT_EQ(again.files, record_.files);
    // Written again from what was read, it is the same file byte for byte.
    const fs::path second = folder_ / "second.scene";
    ASSERT_EQ(writeBakedScene(*copy.world, again, folder_.string(), second.string()), "");
    EXPECT_EQ(readAll(second), readAll(bake_));
    // And the awake screen is the same as the one the JSON files make.
    EXPECT_EQ(stateOf(true), stateOf(false));
}

TEST_F(BakedScene, AnEditedSceneFileTakesEffectWithoutBakingAgain) {
    const std::string before = stateOf(true);
    const fs::path file = folder_ / "fight/backgrounds.json";
    std::string text = readAll(file);
    const std::size_t at = text.find("894, 150, 44]"); // the page tabs of the backgrounds
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 3, "880");
    writeAll(file, text);

    TestWorld probe;
    EXPECT_NE(readBakedScene(*probe.world, folder_.string(), bake_.string())
                  .find("fight/backgrounds.json changed since the bake"),
              std::string::npos);
    EXPECT_TRUE(probe.world->allObjects().empty());

    LogCapture log;
    const std::string after = stateOf(true);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, stateOf(false));
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("fight.scene not used") != std::string::npos;
    }));
}

TEST_F(BakedScene, ABakeOfOtherComponentsIsNotUsed) {
    struct Extra : Component {
        std::int32_t value = 0;
    };
    TestWorld other;
    other.registry.add<Extra>("Extra").field("value", &Extra::value);
    EXPECT_NE(readBakedScene(*other.world, folder_.string(), bake_.string())
                  .find("other component types or fields"),
              std::string::npos);
    EXPECT_TRUE(other.world->allObjects().empty());
}

// Cut short or changed: never used, and the game gets its screen from the files.
TEST_F(BakedScene, ADamagedBakeIsNotUsed) {
    const std::string good = readAll(bake_);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x5a;
    for (const std::string& damaged :
         {std::string(), good.substr(0, 10), good.substr(0, good.size() / 2),
          good.substr(0, good.size() - 1), flipped}) {
        writeAll(bake_, damaged);
        TestWorld probe;
        EXPECT_NE(readBakedScene(*probe.world, folder_.string(), bake_.string()), "");
        TestWorld game;
        game.options = SceneLoadOptions{folder_.string(), {}, nullptr, true};
        LogCapture quiet;
        EXPECT_EQ(game.world->loadScene("fight"), "");
        EXPECT_EQ(game.world->allObjects().size(), objects_);
    }
}

// Changed anywhere with its checksum made right again, so that the reading
// itself has to find what is wrong: never a crash, and never half a world.
TEST_F(BakedScene, ReadingFindsDamageBehindARightChecksum) {
    const std::string good = readAll(bake_);
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < 160; ++at)
        places.push_back(at); // counts and names
    for (std::size_t at = 160; at < good.size() - 8; at += good.size() / 40)
        places.push_back(at);
    int refused = 0;
    LogCapture quiet;
    for (const std::size_t at : places) {
        std::string damaged = good;
        damaged[at] ^= 0xff;
        writeAll(bake_, withChecksum(damaged));
        TestWorld tw;
        const std::string why = readBakedScene(*tw.world, folder_.string(), bake_.string());
        if (!why.empty()) {
            ++refused;
            EXPECT_TRUE(tw.world->allObjects().empty()) << "byte " << at << ": " << why;
        }
    }
    // Most changes make it unreadable; one in a number or a text may still read.
    EXPECT_GT(refused, int(places.size()) / 2);
}

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return v;
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

// Where the values' parts are listed: their count, then each later part's first
// component and offset, both rising.
std::size_t partsTable(const std::string& bytes) {
    for (std::size_t at = 0; at + 4 < bytes.size(); ++at) {
        const std::uint32_t parts = u32At(bytes, at);
        if (parts < 4 || parts > 64 || at + 4 + 8 * (parts - 1) > bytes.size()) continue;
        bool rising = true;
        for (std::uint32_t i = 1; rising && i + 1 < parts; ++i)
            rising = u32At(bytes, at + 8 * i - 4) < u32At(bytes, at + 8 * i + 4) &&
                     u32At(bytes, at + 8 * i) < u32At(bytes, at + 8 * i + 8) &&
                     u32At(bytes, at + 8 * i + 8) < bytes.size();
        if (rising) return at;
    }
    return std::string::npos;
}

// The values are read in parts side by side: parts that do not fit together
// are refused, the world is left empty, and the files are read instead.
TEST_F(BakedScene, PartsOfTheValuesThatDoNotFitAreRefused) {
    const std::string good = readAll(bake_);
    const std::size_t table = partsTable(good);
    ASSERT_NE(table, std::string::npos);
    const std::uint32_t parts = u32At(good, table);
    const std::size_t second = table + 4; // the second part's first component, then offset
    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } damages[] = {
        {"no parts", table, 0},
        {"too many parts", table, 65},
        {"a part begins a byte late", second + 4, u32At(good, second + 4) + 1},
        {"a part begins a byte early", second + 4, u32At(good, second + 4) - 1},
        {"a part begins with another component", second, u32At(good, second) + 1},
        {"parts out of order", second + 8, u32At(good, second) - 1},
        {"a part past the values", table + 8 * (parts - 1), 0x7fffffff},
    };
    LogCapture quiet;
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string damaged = good;
        putU32(damaged, damage.at, damage.value);
        writeAll(bake_, withChecksum(damaged));
        TestWorld tw;
        EXPECT_NE(readBakedScene(*tw.world, folder_.string(), bake_.string()), "");
        EXPECT_TRUE(tw.world->allObjects().empty());
        TestWorld game;
        game.options = SceneLoadOptions{folder_.string(), {}, nullptr, true};
        EXPECT_EQ(game.world->loadScene("fight"), "");
        EXPECT_EQ(game.world->allObjects().size(), objects_);
    }
}

} // namespace
} // namespace dressup

namespace dressup {
namespace {

// A root of its own: two pictures, one listed by size and one placed on a
// canvas, and a scene showing both, baked.
class BakedSprites : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "res/pics");
        fs::create_directories(root_ / "res/index");
        fs::create_directories(root_ / "scenes");
        for (const char* name : {"a", "b"})
            fs::copy_file(fs::path(DRESSUP_BINARY_DIR) / "res/lock.png",
                          root_ / "res/pics" / (std::string(name) + ".png"));
        writeAll(root_ / "res/sizes.txt", "# name width height\npics/a 10 20\n");
        writeAll(root_ / "res/index/pics.txt", "pics/b 100 200 5 6 7 8\n");
        writeAll(root_ / "scenes/mini.json", R"({"objects": [
            {"name": "Picture", "rect": [0, 0, 10, 20],
             "components": [{"type": "Image", "sprite": "pics/a"}]},
            {"name": "Layer", "components": [{"type": "SpriteRenderer", "sprite": "pics/b"}]}]})");
        TestWorld source;
        source.setResourceRoot(root_.string());
        SceneRecord record;
        SceneLoadOptions options{(root_ / "scenes").string(), {}, &record, false};
        ASSERT_EQ(loadSceneFile(*source.world, options, "mini"), "");
        ASSERT_EQ(writeBakedScene(*source.world, record, (root_ / "scenes").string(), bake()), "");
    }
    std::string bake() const { return (root_ / "scenes/mini.scene").string(); }

    // The sprites of the two objects as a world read from the bake has them.
    std::string read(std::vector<SpriteAsset>& out) {
        TestWorld tw;
        tw.setResourceRoot(root_.string());
        const std::string why = readBakedScene(*tw.world, (root_ / "scenes").string(), bake());
        if (!why.empty()) return why;
        for (const char* name : {"Picture", "Layer"}) {
            const Object* o = tw.world->get(tw.world->findObject(name));
            const Sprite sprite =
                o->get<Image>() ? o->get<Image>()->sprite : o->get<SpriteRenderer>()->sprite;
            out.push_back(*sprite.asset());
        }
        return "";
    }

    testing::TempFolder temp_{"dressup-bake-sprites"};
    const fs::path root_ = temp_.path;
};

void expectSprite(const SpriteAsset& s, const std::string& name, std::array<int, 6> sizes) {
    EXPECT_EQ(s.name, name);
    EXPECT_EQ(fs::path(s.path).filename(), fs::path(name).filename().string() + ".png");
    EXPECT_EQ((std::array{s.width, s.height, s.partX, s.partY, s.partWidth, s.partHeight}), sizes)
        << name;
}

TEST_F(BakedSprites, AreWhatTheListsSayAndFollowTheListsWhenTheyChange) {
    std::vector<SpriteAsset> sprites;
    ASSERT_EQ(read(sprites), "");
    expectSprite(sprites[0], "pics/a", {10, 20, 0, 0, 0, 0});
    expectSprite(sprites[1], "pics/b", {100, 200, 5, 6, 7, 8});
    EXPECT_TRUE(sprites[0].listed && sprites[1].listed);

    // An edited list and a new one, without baking again.
    writeAll(root_ / "res/sizes.txt", "pics/a 11 21\n");
    writeAll(root_ / "res/index/more.txt", "pics/a 300 400 1 2 3 4\n");
    sprites.clear();
    ASSERT_EQ(read(sprites), "");
    expectSprite(sprites[0], "pics/a", {300, 400, 1, 2, 3, 4});
    expectSprite(sprites[1], "pics/b", {100, 200, 5, 6, 7, 8});
}

TEST_F(BakedSprites, AMissingPictureIsStillMissing) {
    fs::remove(root_ / "res/pics/b.png");
    std::vector<SpriteAsset> sprites;
    LogCapture log;
    EXPECT_NE(read(sprites).find("no sprite \"pics/b\""), std::string::npos);
}

} // namespace
} // namespace dressup
