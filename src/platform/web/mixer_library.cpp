// The browser build links SDL_mixer: a page has no libraries to open at run time.
#include "platform/audio/mixer_library.h"

namespace dressup {

const MixerLibrary* mixerLibrary(std::string&) {
    static const MixerLibrary linked{Mix_OpenAudio,   Mix_CloseAudio, Mix_AllocateChannels,
                                     Mix_LoadWAV_RW,  Mix_FreeChunk,  Mix_PlayChannelTimed,
                                     Mix_HaltChannel, Mix_Playing,    Mix_Volume};
    return &linked;
}

} // namespace dressup
