/*
 * Fills one table of SDL_mixer functions at run time. The table is a function-local static, so the
 * first call loads it, threads that arrive meanwhile wait, and later calls reuse it.
 */
#include "platform/audio/mixer_library.h"

#include "platform/system/shared_library.h"

namespace dressup {

const MixerLibrary* mixerLibrary(std::string& why) {
    // The library every SDL_mixer 2 release installs under (its ABI name).
    static const LoadedLibrary<MixerLibrary> loaded = loadLibrary<MixerLibrary>(
        "libSDL2_mixer-2.0.so.0", [](MixerLibrary& m, auto resolve, std::string&) {
            // The chain stops at the first unresolved name, so true means every pointer is filled.
            return resolve("Mix_OpenAudio", m.openAudio) &&
                   resolve("Mix_CloseAudio", m.closeAudio) &&
                   resolve("Mix_AllocateChannels", m.allocateChannels) &&
                   resolve("Mix_LoadWAV_RW", m.loadWavRw) &&
                   resolve("Mix_FreeChunk", m.freeChunk) &&
                   resolve("Mix_PlayChannelTimed", m.playChannelTimed) &&
                   resolve("Mix_HaltChannel", m.haltChannel) && resolve("Mix_Playing", m.playing) &&
                   resolve("Mix_Volume", m.volume);
        });
    // On success the caller's string is left as it was.
    if (!loaded.ok) why = loaded.why;
    return loaded.get();
}

} // namespace dressup
