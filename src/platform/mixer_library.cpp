#include "platform/mixer_library.h"

#include <dlfcn.h>

#include <mutex>

// The library every SDL_mixer 2 release installs under (its ABI name).
#define DRESSUP_MIXER_SONAME "libSDL2_mixer-2.0.so.0"

namespace dressup {

namespace {

struct Opened {
    MixerLibrary library;
    bool ok = false;
    std::string why;
};

template <typename F> bool resolve(void* handle, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) why = std::string(DRESSUP_MIXER_SONAME " has no ") + name;
    return out != nullptr;
}

Opened open() {
    Opened o;
    // Kept open to the end of the process: the mixer's threads and callbacks
    // may outlive any one device.
    void* handle = dlopen(DRESSUP_MIXER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        o.why = error ? error : "cannot open " DRESSUP_MIXER_SONAME;
        return o;
    }
    MixerLibrary& m = o.library;
    o.ok = resolve(handle, "Mix_OpenAudio", m.openAudio, o.why) &&
           resolve(handle, "Mix_CloseAudio", m.closeAudio, o.why) &&
           resolve(handle, "Mix_AllocateChannels", m.allocateChannels, o.why) &&
           resolve(handle, "Mix_LoadWAV_RW", m.loadWavRw, o.why) &&
           resolve(handle, "Mix_FreeChunk", m.freeChunk, o.why) &&
           resolve(handle, "Mix_PlayChannelTimed", m.playChannelTimed, o.why) &&
           resolve(handle, "Mix_HaltChannel", m.haltChannel, o.why) &&
           resolve(handle, "Mix_Playing", m.playing, o.why) &&
           resolve(handle, "Mix_Volume", m.volume, o.why);
    return o;
}

} // namespace

const MixerLibrary* mixerLibrary(std::string& why) {
    static std::once_flag once;
    static Opened opened;
    std::call_once(once, [] { opened = open(); });
    if (!opened.ok) why = opened.why;
    return opened.ok ? &opened.library : nullptr;
}

} // namespace dressup
