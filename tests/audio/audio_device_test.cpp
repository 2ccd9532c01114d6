// The audio device: real playing through SDL_mixer (on SDL's disk driver, which
// writes what it plays to a file) and the silent device that keeps the state of
// its voices when there is no sound device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

class TempFolder {
  public:
    TempFolder()
        : path_(fs::temp_directory_path() / ("dressup-audio-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}
void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}

// A mono 16-bit sine tone of the given length, as a WAV file; with a note, an
// odd-sized chunk of text between the format and the samples, as editors write.
AudioClip writeSine(const fs::path& path, double seconds, bool note = false) {
    constexpr std::uint32_t rate = 22050;
    const auto frames = std::uint32_t(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + frames * 2 + (note ? 14 : 0));
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    if (note) {
        out.write("LIST", 4);
        put32(out, 5);
        out.write("note\0\0", 6); // five bytes and the pad byte
    }
    out.write("data", 4);
    put32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        put16(out, std::uint16_t(std::int16_t(12000 * std::sin(2 * M_PI * 440.0 * i / rate))));
    return AudioClip{path.stem().string(), path.string()};
}

std::size_t nonZeroBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::size_t n = 0;
    for (char c; in.get(c);)
        n += c != 0;
    return n;
}

TEST(MixerAudio, PlaysALoopingClipIntoTheDiskDriver) {
    TempFolder folder;
    const AudioClip tone = writeSine(folder.path() / "tone.wav", 0.2);
    const fs::path written = folder.path() / "written.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);

    {
        std::unique_ptr<AudioDevice> device = openAudioDevice(true);
        ASSERT_TRUE(device->hasDevice()) << SDL_GetError();
        const std::int32_t voice = device->play(tone, true, 1);
        ASSERT_GE(voice, 0);
        EXPECT_TRUE(device->isPlaying(voice));

        // The disk driver writes at the pace of real playing; wait for a few
        // buffers of sound (the bound only keeps a broken driver from hanging).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (nonZeroBytes(written) < 16384 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(device->isPlaying(voice)) << "a looping voice plays on past its clip";
        device->stop(voice);
        EXPECT_FALSE(device->isPlaying(voice));
    }
    EXPECT_GE(nonZeroBytes(written), 16384u) << "the driver wrote only silence";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(MixerAudio, OnlyTheDummyDriverMeansNoDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(openAudioDevice(true)->hasDevice());
    EXPECT_FALSE(openAudioDevice(false)->hasDevice());
}

class SilentAudio : public ::testing::Test {
  protected:
    TempFolder folder;
    const AudioClip tone = writeSine(folder.path() / "tone.wav", 0.5);
    std::unique_ptr<AudioDevice> device = openAudioDevice(false);
};

TEST_F(SilentAudio, ALoopingVoicePlaysUntilStopped) {
    const std::int32_t voice = device->play(tone, true, 1);
    ASSERT_GE(voice, 0);
    device->advance(60);
    EXPECT_TRUE(device->isPlaying(voice));
    device->stop(voice);
    EXPECT_FALSE(device->isPlaying(voice));
}

TEST_F(SilentAudio, AOneShotVoiceEndsAfterItsLength) {
    const std::int32_t voice = device->play(tone, false, 1);
    ASSERT_GE(voice, 0);
    device->advance(0.3);
    EXPECT_TRUE(device->isPlaying(voice));
    device->advance(0.3);
    EXPECT_FALSE(device->isPlaying(voice));
}

TEST_F(SilentAudio, ALengthIsFoundPastOtherChunks) {
    const AudioClip noted = writeSine(folder.path() / "noted.wav", 0.5, true);
    const std::int32_t voice = device->play(noted, false, 1);
    ASSERT_GE(voice, 0);
    device->advance(0.45);
    EXPECT_TRUE(device->isPlaying(voice));
    device->advance(0.1);
    EXPECT_FALSE(device->isPlaying(voice));
}

TEST_F(SilentAudio, VoicesAreIndependentAndIdsAreNotReused) {
    const std::int32_t first = device->play(tone, false, 1);
    device->stop(first);
    const std::int32_t second = device->play(tone, true, 1);
    EXPECT_NE(first, second);
    EXPECT_FALSE(device->isPlaying(first));
    EXPECT_TRUE(device->isPlaying(second));
}

TEST_F(SilentAudio, AClipThatCannotBeReadDoesNotPlay) {
    std::ofstream(folder.path() / "broken.wav") << "not a sound";
    for (const AudioClip& clip :
         {AudioClip{}, AudioClip{"missing", (folder.path() / "no.wav").string()},
          AudioClip{"broken", (folder.path() / "broken.wav").string()}})
        EXPECT_EQ(device->play(clip, true, 1), -1) << clip.name;
    EXPECT_FALSE(device->isPlaying(-1));
}

} // namespace
} // namespace dressup
