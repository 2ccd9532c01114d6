#include "sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace dressup::art {
namespace {

constexpr int kBeat = kSampleRate * 60 / 100; // 100 beats a minute, a whole number of samples
constexpr int kEighth = kBeat / 2;
constexpr int kBars = 16;
constexpr int kLoop = kBars * 4 * kBeat;

// One bar of melody in eighths: a MIDI note starts a note, 0 holds it, -1 rests.
constexpr std::array<std::array<int, 8>, kBars> kMelody{{
    {76, 0, 79, 0, 84, 0, 79, 0},   // C
    {81, 0, 0, 79, 76, 0, 72, 0},   // Am
    {77, 0, 81, 0, 84, 0, 81, 79},  // F
    {79, 0, 0, 0, 74, 0, -1, -1},   // G
    {76, 0, 79, 0, 84, 0, 86, 0},   // C
    {88, 0, 86, 84, 81, 0, 0, 0},   // Am
    {74, 77, 81, 0, 86, 0, 84, 81}, // Dm
    {83, 0, 0, 0, 79, 0, -1, -1},   // G
    {81, 0, 79, 77, 84, 0, 81, 0},  // F
    {83, 0, 81, 79, 86, 0, 83, 0},  // G
    {79, 0, 76, 0, 83, 0, 79, 0},   // Em
    {81, 0, 84, 0, 88, 0, 0, 0},    // Am
    {77, 0, 81, 0, 86, 0, 84, 0},   // Dm
    {83, 0, 86, 0, 79, 0, 81, 83},  // G
    {84, 0, 0, 0, 79, 0, 76, 0},    // C
    {77, 0, 74, 0, 71, 0, 74, 0},   // G7, leading back to the first bar
}};

// Chord of each bar: root, third, fifth (MIDI, around the fourth octave).
constexpr std::array<std::array<int, 3>, kBars> kChords{{
    {60, 64, 67},
    {57, 60, 64},
    {53, 57, 60},
    {55, 59, 62},
    {60, 64, 67},
    {57, 60, 64},
    {50, 53, 57},
    {55, 59, 62},
    {53, 57, 60},
    {55, 59, 62},
    {52, 55, 59},
    {57, 60, 64},
    {50, 53, 57},
    {55, 59, 62},
    {60, 64, 67},
    {55, 59, 65},
}};

double frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct Voice {
    std::array<double, 4> ratio;
    std::array<double, 4> level;
    double decay;  // seconds for the fundamental to fall by e
    double attack; // seconds
    double ring;   // seconds rendered
};

// Music-box tine: a bright, fast-fading upper partial over a sweet fundamental.
constexpr Voice kBox{{1.0, 2.0, 3.0, 5.43}, {1.0, 0.32, 0.1, 0.12}, 0.9, 0.002, 2.6};
constexpr Voice kHarp{{1.0, 2.0, 3.0, 4.0}, {1.0, 0.22, 0.07, 0.03}, 0.55, 0.004, 2.0};
constexpr Voice kBass{{1.0, 2.0, 3.0, 4.0}, {1.0, 0.15, 0.04, 0.0}, 1.1, 0.008, 2.6};

void addNote(std::vector<double>& loop, int start, int midi, double gain, const Voice& v) {
    const double f = frequency(midi);
    const int length = static_cast<int>(v.ring * kSampleRate);
    for (int p = 0; p < 4; ++p) {
        if (v.level[p] == 0) continue;
        const double w = 2 * M_PI * f * v.ratio[p] / kSampleRate;
        // Higher partials fade sooner, as on a struck tine or string.
        const double fall = std::exp(-(1 + 1.6 * p) / (v.decay * kSampleRate));
        const double attackSamples = v.attack * kSampleRate;
        double env = gain * v.level[p];
        for (int i = 0; i < length; ++i, env *= fall)
            loop[(start + i) % kLoop] += env * std::min(1.0, i / attackSamples) * std::sin(w * i);
    }
}

std::vector<int16_t> toPcm(const std::vector<double>& x, double peak) {
    double top = 1e-9;
    for (const double v : x)
        top = std::max(top, std::abs(v));
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(x[i] / top * peak * 32767));
    return out;
}

} // namespace

std::vector<int16_t> synthMusic() {
    std::vector<double> dry(kLoop, 0.0);
    for (int bar = 0; bar < kBars; ++bar) {
        const int barStart = bar * 4 * kBeat;
        for (int e = 0; e < 8; ++e)
            if (kMelody[bar][e] > 0)
                addNote(dry, barStart + e * kEighth, kMelody[bar][e], 0.5, kBox);
        // Broken chord in eighths: root, fifth, octave, third, fifth, third, octave, fifth.
        const auto& c = kChords[bar];
        const std::array<int, 8> arp{c[0],      c[2],      c[0] + 12, c[1] + 12,
                                     c[2] + 12, c[1] + 12, c[0] + 12, c[2]};
        for (int e = 0; e < 8; ++e)
            addNote(dry, barStart + e * kEighth, arp[e], e % 2 ? 0.12 : 0.16, kHarp);
        addNote(dry, barStart, c[0] - 12, 0.34, kBass);
        addNote(dry, barStart + 2 * kBeat, c[0] - 12 + (bar % 2 ? 7 : 0), 0.26, kBass);
    }
    // A soft echo a dotted quarter later, wrapped around like the notes.
    std::vector<double> wet(dry);
    const int delay = 3 * kEighth;
    for (int tap = 1; tap <= 3; ++tap) {
        const double g = std::pow(0.28, tap);
        for (int i = 0; i < kLoop; ++i)
            wet[(i + tap * delay) % kLoop] += g * dry[i];
    }
    return toPcm(wet, 0.7);
}

std::vector<int16_t> synthClick() {
    const int n = kSampleRate * 60 / 1000;
    std::vector<double> x(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / double(kSampleRate);
        const double f = 900 + 900 * std::exp(-t / 0.006);
        phase += 2 * M_PI * f / kSampleRate;
        const double env = (1 - std::exp(-t / 0.0007)) * std::exp(-t / 0.011);
        const double fade = std::min(1.0, (n - 1 - i) / (0.01 * kSampleRate));
        x[i] = env * fade * (std::sin(phase) + 0.25 * std::sin(2.7 * phase));
    }
    return toPcm(x, 0.55);
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (const int16_t s : samples)
        u16(static_cast<uint16_t>(s));
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool writeSounds(const std::string& resDir, std::string& error) {
    return writeWav(resDir + "/music.wav", synthMusic(), error) &&
           writeWav(resDir + "/click.wav", synthClick(), error);
}

} // namespace dressup::art
