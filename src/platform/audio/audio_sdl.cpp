// The audio device: SDL_mixer on a real sound device, or a silent stand-in that
// keeps the same voice state when no device opens (or only SDL's dummy driver,
// which plays into nothing at its own pace).
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/mixer_library.h"
#include "platform/core/log.h"
#include "platform/system/mapped_file.h"

namespace dressup {

namespace {

// Far above the game's music (minutes of a WAV), short of what SDL can take.
constexpr std::size_t kMaxSoundBytes = 256u << 20;

// A sound file where it lies, read only as SDL reads it. Only a regular file
// of at most kMaxSoundBytes (never a FIFO or a device, which would hold the
// game); anything else is empty, told like a missing file.
MappedFile soundFile(const std::string& path) {
    MappedFile file(path);
    if (file.size() > kMaxSoundBytes) file = MappedFile();
    if (file.empty()) SDL_SetError("not a regular sound file of at most %zu bytes", kMaxSoundBytes);
    return file;
}

SDL_RWops* readerOf(const MappedFile& file) {
    return file.empty() ? nullptr : SDL_RWFromConstMem(file.data(), int(file.size()));
}

// Seconds of sound in a WAV file, or a negative number when it cannot be read.
// Its chunk headers tell it; the samples (megabytes of music) are only read
// when the headers do not make sense, by SDL itself.
double wavSeconds(const std::string& path) {
    const MappedFile file = soundFile(path);
    if (SDL_RWops* rw = readerOf(file)) {
        const auto le32 = [](const Uint8* b) {
            return Uint32(b[0]) | Uint32(b[1]) << 8 | Uint32(b[2]) << 16 | Uint32(b[3]) << 24;
        };
        Uint8 head[12];
        int channels = 0, rate = 0, bits = 0;
        double seconds = -1;
        if (SDL_RWread(rw, head, 1, 12) == 12 && !std::memcmp(head, "RIFF", 4) &&
            !std::memcmp(head + 8, "WAVE", 4)) {
            Uint8 chunk[8];
            while (seconds < 0 && SDL_RWread(rw, chunk, 1, 8) == 8) {
                const Uint32 size = le32(chunk + 4);
                if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
                    Uint8 fmt[16];
                    if (SDL_RWread(rw, fmt, 1, 16) != 16) break;
                    channels = fmt[2] | fmt[3] << 8;
                    rate = int(le32(fmt + 4));
                    bits = fmt[14] | fmt[15] << 8;
                    if (SDL_RWseek(rw, Sint64(size - 16 + size % 2), RW_SEEK_CUR) < 0) break;
                } else if (!std::memcmp(chunk, "data", 4)) {
                    if (channels > 0 && rate > 0 && bits > 0 && bits % 8 == 0)
                        seconds = double(size) / (channels * bits / 8) / rate;
                    break;
                } else if (SDL_RWseek(rw, Sint64(size) + size % 2, RW_SEEK_CUR) < 0) {
                    break;
                }
            }
        }
        SDL_RWclose(rw);
        if (seconds >= 0) return seconds;
    }
    SDL_AudioSpec wav;
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (SDL_RWops* rw = readerOf(file); !rw || !SDL_LoadWAV_RW(rw, 1, &wav, &samples, &bytes))
        return -1;
    SDL_FreeWAV(samples);
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0) return -1;
    return double(bytes) / frameBytes / wav.freq;
}

class SilentAudio final : public AudioDevice {
  public:
    std::int32_t play(const AudioClip& clip, bool loop, float) override {
        const double seconds = length(clip);
        if (seconds < 0) return -1;
        voices_[next_] = Voice{loop, seconds};
        return next_++;
    }
    void stop(std::int32_t voice) override { voices_.erase(voice); }
    bool isPlaying(std::int32_t voice) const override { return voices_.count(voice) != 0; }
    void advance(double realSeconds) override {
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            if (!v.loop) v.left -= realSeconds;
            it = !v.loop && v.left <= 0 ? voices_.erase(it) : std::next(it);
        }
    }
    bool hasDevice() const override { return false; }

  private:
    struct Voice {
        bool loop;
        double left; // seconds of a one-shot still to play
    };

    double length(const AudioClip& clip) {
        if (clip.path.empty()) return -1;
        auto [it, added] = lengths_.try_emplace(clip.path, 0.0);
        if (added) {
            it->second = wavSeconds(clip.path);
            if (it->second < 0)
                logLine("audio", "cannot read the sound " + clip.path + ": " + SDL_GetError());
        }
        return it->second;
    }

    std::unordered_map<std::int32_t, Voice> voices_;
    std::unordered_map<std::string, double> lengths_;
    std::int32_t next_ = 0;
};

class MixerAudio final : public AudioDevice {
  public:
    // The device, or null with the reason.
    static std::unique_ptr<MixerAudio> open(FileArrival fileHere, std::string& why) {
        const MixerLibrary* mix = mixerLibrary(why);
        if (!mix) return nullptr;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return nullptr;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "dummy") == 0) {
            why = "only the dummy audio driver is available";
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        if (mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        logLine("audio", std::string("sound through the ") + driver + " driver");
        return std::unique_ptr<MixerAudio>(new MixerAudio(*mix, std::move(fileHere)));
    }

    ~MixerAudio() override {
        mix_.haltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) mix_.freeChunk(chunk);
        mix_.closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::int32_t play(const AudioClip& clip, bool loop, float volume) override {
        // A sound whose file has not arrived yet (a page's, fetched when first
        // asked for) plays once it is here: the music must not hold up the
        // first screen.
        if (fileHere_ && !clip.path.empty() && !chunks_.count(clip.path) && !fileHere_(clip.path)) {
            arriving_.push_back({next_, clip, loop, volume});
            return next_++;
        }
        return start(clip, loop, volume, next_++);
    }

    void stop(std::int32_t voice) override {
        std::erase_if(arriving_, [voice](const Arriving& a) { return a.voice == voice; });
        if (const int channel = channelOf(voice); channel >= 0) {
            mix_.haltChannel(channel);
            owners_[channel] = -1;
        }
    }

    bool isPlaying(std::int32_t voice) const override {
        if (std::any_of(arriving_.begin(), arriving_.end(),
                        [voice](const Arriving& a) { return a.voice == voice; }))
            return true;
        const int channel = channelOf(voice);
        return channel >= 0 && mix_.playing(channel) != 0;
    }

    void advance(double) override {
        for (auto it = arriving_.begin(); it != arriving_.end();) {
            if (!fileHere_(it->clip.path)) {
                ++it;
                continue;
            }
            const Arriving a = *it;
            it = arriving_.erase(it);
            start(a.clip, a.loop, a.volume, a.voice);
        }
    }
    bool hasDevice() const override { return true; }

  private:
    static constexpr std::size_t kMaxChannels = 256;

    MixerAudio(const MixerLibrary& mix, FileArrival fileHere)
        : mix_(mix), owners_(16, -1), fileHere_(std::move(fileHere)) {
        mix_.allocateChannels(int(owners_.size()));
    }

    // Plays the clip as the given voice; -1 when it cannot be played.
    std::int32_t start(const AudioClip& clip, bool loop, float volume, std::int32_t voice) {
        Mix_Chunk* chunk = load(clip);
        if (!chunk) return -1;
        const int loops = loop ? -1 : 0;
        int channel = mix_.playChannelTimed(-1, chunk, loops, -1);
        if (channel < 0 && owners_.size() < kMaxChannels) {
            owners_.resize(owners_.size() * 2, -1);
            mix_.allocateChannels(int(owners_.size()));
            channel = mix_.playChannelTimed(-1, chunk, loops, -1);
        }
        if (channel < 0 || std::size_t(channel) >= owners_.size()) {
            logLine("audio", "no free channel for " + clip.name + ": " + SDL_GetError());
            return -1;
        }
        mix_.volume(channel, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        owners_[channel] = voice;
        return voice;
    }

    // A channel that finished is reused by a later voice, which then owns it, so
    // a voice id never speaks for another voice's sound.
    int channelOf(std::int32_t voice) const {
        if (voice < 0) return -1;
        const auto it = std::find(owners_.begin(), owners_.end(), voice);
        return it == owners_.end() ? -1 : int(it - owners_.begin());
    }

    Mix_Chunk* load(const AudioClip& clip) {
        if (clip.path.empty()) return nullptr;
        auto [it, added] = chunks_.try_emplace(clip.path, nullptr);
        if (added) {
            const MappedFile file = soundFile(clip.path);
            SDL_RWops* rw = readerOf(file);
            it->second = rw ? mix_.loadWavRw(rw, 1) : nullptr;
            if (!it->second)
                logLine("audio", "cannot load the sound " + clip.path + ": " + SDL_GetError());
        }
        return it->second;
    }

    const MixerLibrary& mix_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<std::int32_t> owners_; // the voice playing on each channel, or -1
    std::int32_t next_ = 0;
    FileArrival fileHere_;
    struct Arriving {
        std::int32_t voice;
        AudioClip clip;
        bool loop;
        float volume;
    };
    std::vector<Arriving> arriving_; // played once their files are here
};

} // namespace

std::unique_ptr<AudioDevice> openAudioDevice(bool allowSound, FileArrival fileArrival) {
    if (allowSound) {
        std::string why;
        if (auto device = MixerAudio::open(std::move(fileArrival), why)) return device;
        logLine("audio", "no sound device (" + why + "); sounds are silent");
    }
    return std::make_unique<SilentAudio>();
}

void loadSoundLibrary() {
    std::string why;
    mixerLibrary(why);
}

} // namespace dressup
