// sound.h -- sound effects on fixed mixer channels, and the title music
#pragma once

// The effects, by slot. Slots 4 to 6 exist but are never loaded.
enum SoundId : int {
    SOUND_THRUST = 0,     // "data/sfx/thrust.wav"
    SOUND_BLOWBACK = 1,   // "data/sfx/blowback.wav", every shot
    SOUND_EXPLOSION = 2,  // "data/sfx/explosion.wav"
    SOUND_COLLECT = 3,    // "data/sfx/collect.wav"
};
constexpr int SOUND_SLOTS = 7;

// The mixer channel of each purpose; a new sound on a channel cuts off
// the one it was playing.
enum SoundChannel : int {
    CHANNEL_THRUST = 0,           // the craft's thrust
    CHANNEL_CRAFT_EXPLOSION = 1,  // the craft destroyed
    CHANNEL_COLLECT = 2,          // a power item collected
    CHANNEL_ALIEN_EXPLOSION = 3,  // an alien destroyed
    CHANNEL_ALIEN_SHOT = 5,       // a gunner fires
    CHANNEL_CRAFT_SHOT = 6,       // the craft fires
};

// Opens the audio device (22050 Hz, 16-bit stereo, 256-frame buffer) and
// loads the four effects; a file that does not load leaves its slot empty.
// Called once by the title sequence. Returns 1.
int init_sound();

// Plays effect id once on the channel; returns the mixer's result (the
// channel, or -1), or 0 without playing when id is outside 0..6 or its
// slot is empty.
int play_sound(int id, int channel);

// Non-zero while the channel plays; 0 when the audio device is not open.
int channel_playing(int channel);

// Stops the channel; returns 0. No effect when the audio device is not open.
int halt_channel(int channel);

// Loads the music file and plays it once. Prints "Loaded <path>" first; a
// file that does not load is reported and nothing plays.
void play_music(const char* path);

// Stops and frees the current music; harmless when there is none.
void stop_music();

// Frees every effect and the music and closes the audio device. Called by
// the exit handler only.
void release_sounds();
