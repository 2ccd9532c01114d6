#pragma once
// SDL_mixer, opened when sound is first wanted instead of linked.
//
// Rules:
// - The library and its codecs (FluidSynth with GLib, JACK and libsndfile
//   behind it) take longer to link than the rest of the game together; a
//   headless or muted run never opens them, and a run with sound opens them on
//   a thread while the window opens.
// - It is opened once per process; every caller after the first waits for that
//   one opening and gets the same answer.
// - A library that cannot be opened, or lacks a function, leaves the game
//   silent with the reason; it is never fatal.
#include <SDL_mixer.h>

#include <string>

namespace dressup {

struct MixerLibrary {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
};

// The opened library, or null with why it could not be opened.
const MixerLibrary* mixerLibrary(std::string& why);

} // namespace dressup
