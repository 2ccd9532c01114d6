#pragma once
// The game's two sounds, synthesised the same way on every build.
//
// `music` is a music-box tune over soft arpeggiated chords, 16 bars long.
// It is rendered into a circular buffer of exactly those bars: every note's
// ring and echo that runs past the end is added at the start, so the file
// loops with no jump in value or slope at the seam. `click` is a 60 ms soft
// tick that starts and ends at silence. Both are 16-bit mono PCM WAV.
#include <cstdint>
#include <string>
#include <vector>

namespace dressup::art {

constexpr int kSampleRate = 44100;

std::vector<int16_t> synthMusic();
std::vector<int16_t> synthClick();

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, std::string& error);

// Writes res/music.wav and res/click.wav.
bool writeSounds(const std::string& resDir, std::string& error);

} // namespace dressup::art
