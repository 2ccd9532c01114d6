/*
 * Opens SDL_mixer at run time and fills a table with its functions, once per process; callers get
 * the table or the reason it is missing.
 */
#include "platform/mixer_library.h"

#include <mutex>

#include "platform/shared_library.h"

namespace dressup {

namespace {

// The library every SDL_mixer 2 release installs under (its ABI name).
constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

struct Opened {
    MixerLibrary library;
    bool ok = false;
    std::string why;
};

Opened open() {
    Opened o;
    void* handle = openSharedLibrary(kMixerSoname, o.why);
    if (!handle) return o;
    const auto resolve = [&](const char* name, auto& out) {
        return resolveFunction(handle, kMixerSoname, name, out, o.why);
    };
    MixerLibrary& m = o.library;
    // The chain stops at the first name that does not resolve, so ok means the whole table is
    // filled.
    o.ok = resolve("Mix_OpenAudio", m.openAudio) && resolve("Mix_CloseAudio", m.closeAudio) &&
           resolve("Mix_AllocateChannels", m.allocateChannels) &&
           resolve("Mix_LoadWAV_RW", m.loadWavRw) && resolve("Mix_FreeChunk", m.freeChunk) &&
           resolve("Mix_PlayChannelTimed", m.playChannelTimed) &&
           resolve("Mix_HaltChannel", m.haltChannel) && resolve("Mix_Playing", m.playing) &&
           resolve("Mix_Volume", m.volume);
    return o;
}

} // namespace

// A failure is remembered too: later calls return null with the same reason and do not try again.
const MixerLibrary* mixerLibrary(std::string& why) {
    static std::once_flag once;
    static Opened opened;
    std::call_once(once, [] { opened = open(); });
    if (!opened.ok) why = opened.why;
    return opened.ok ? &opened.library : nullptr;
}

} // namespace dressup
