// sound.cpp -- sound effects on fixed mixer channels, and the title music
#include "platform/sound.h"

#include <SDL/SDL_mixer.h>
#include <array>
#include <cstdio>

namespace {

constexpr int AUDIO_RATE = 22050;  // Hz; the web page makes its AudioContext at this rate (web/site/page.js)
constexpr int AUDIO_CHANNELS = 2;  // stereo
constexpr int AUDIO_BUFFER = 256;  // sample frames

constexpr std::array<const char*, 4> sound_files = {
    "data/sfx/thrust.wav",     // SOUND_THRUST
    "data/sfx/blowback.wav",   // SOUND_BLOWBACK
    "data/sfx/explosion.wav",  // SOUND_EXPLOSION
    "data/sfx/collect.wav",    // SOUND_COLLECT
};

// The four files fill slots 0 to 3; slots 4 to 6 stay null, which play_sound turns away.
std::array<Mix_Chunk*, SOUND_SLOTS> sounds{};
Mix_Music* music = nullptr;
bool audio_open = false;

}  // namespace

int init_sound()
{
    audio_open = Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, AUDIO_CHANNELS, AUDIO_BUFFER) == 0;
    // The final 1 has the mixer close the file handle. A missing file, or a device that did not
    // open, leaves null in the slot.
    for (size_t id = 0; id < sound_files.size(); id++)
        sounds[id] = Mix_LoadWAV_RW(SDL_RWFromFile(sound_files[id], "rb"), 1);
    return 1;
}

int play_sound(int id, int channel)
{
    // The cast makes a negative id huge (-1 becomes 4294967295), so one comparison rejects both
    // ends of the range.
    if (static_cast<unsigned>(id) >= SOUND_SLOTS || !sounds[id])
        return 0;
    return Mix_PlayChannelTimed(channel, sounds[id], 0, -1);
}

// Without an open device the mixer has no channels: nothing plays.
int channel_playing(int channel) { return audio_open ? Mix_Playing(channel) : 0; }

int halt_channel(int channel)
{
    if (audio_open)
        Mix_HaltChannel(channel);
    return 0;
}

void play_music(const char* path)
{
    std::printf("Loaded %s\n", path);
    std::fflush(stdout);
    music = Mix_LoadMUS(path);
    if (!music) {
        std::fprintf(stderr, "Error: %s", SDL_GetError());
        return;
    }
    // Here 1 means one play, while the 0 in play_sound counts extra repeats.
    Mix_PlayMusic(music, 1);
}

void stop_music()
{
    if (audio_open)
        Mix_HaltMusic();
    if (music)
        Mix_FreeMusic(music);
    music = nullptr;
}

void release_sounds()
{
    if (audio_open)
        Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : sounds) {
        if (chunk)
            Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    // Must come before the device closes and audio_open is cleared, since stop_music halts
    // playback only while that flag is set.
    stop_music();
    if (audio_open)
        Mix_CloseAudio();
    audio_open = false;
}
