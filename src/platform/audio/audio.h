#pragma once
// The audio device behind AudioSource.
//
// Rules: a voice plays one clip once or in a loop until stopped. With no sound
// device (headless runs, CI) the device keeps the same state silently: a looping
// voice stays playing, a one-shot voice plays for its clip's length of real time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/video/resources.h"

namespace dressup {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Returns a voice id, or -1 when the clip cannot be played at all.
    virtual std::int32_t play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(std::int32_t voice) = 0;
    virtual bool isPlaying(std::int32_t voice) const = 0;
    // Advances the silent clock; the real device starts the sounds whose files
    // have arrived since.
    virtual void advance(double realSeconds) = 0;
    virtual bool hasDevice() const = 0;
};

// Whether a sound's file is here, where files arrive after the start (a
// page's, fetched when first asked for); empty where every file is there.
using FileArrival = std::function<bool(const std::string& path)>;

// SDL_mixer when a device opens, else a silent device that keeps state. A
// sound asked for before its file has arrived plays once it is here.
std::unique_ptr<AudioDevice> openAudioDevice(bool allowSound, FileArrival fileArrival = {});

// Opens the sound library ahead of the device (on a thread of the caller's
// choosing), so that openAudioDevice does not wait for it. Safe to call from
// any thread, any number of times.
void loadSoundLibrary();

} // namespace dressup
