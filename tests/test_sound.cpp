// test_sound.cpp -- the sound module's refusals, with and without a device
#include <gtest/gtest.h>

#include <SDL/SDL_mixer.h>

#include "platform/sound.h"
#include "support/headless.h"

// Checks when the sound functions play and when they refuse, which play_sound reports by returning
// 0 instead of the channel. Tests that need an open device call start_headless, enter a ScratchDir
// and then run init_sound, ending with release_sounds. The missing-music test runs in a child
// process so that its output and exit status can be compared.
TEST(Sound, WithoutADeviceNothingPlaysAndNothingBreaks)
{
    start_headless();
    // init_sound has not run: no device, every slot empty.
    for (int id = -1; id <= 8; id++)
        EXPECT_EQ(play_sound(id, 0), 0) << "id " << id;
    EXPECT_EQ(channel_playing(0), 0);
    EXPECT_EQ(halt_channel(0), 0);
    stop_music();
    release_sounds();
}

TEST(Sound, UnloadedAndOutOfRangeSlotsRefuseToPlay)
{
    start_headless();
    ScratchDir scratch;
    ASSERT_EQ(init_sound(), 1);
    // Channel 2 is asked for, so a returned 0 can't be mistaken for the channel number.
    for (int id : {4, 5, 6, 7, -1, 1000})
        EXPECT_EQ(play_sound(id, 2), 0) << "id " << id;
    EXPECT_EQ(channel_playing(2), 0);
    release_sounds();
    EXPECT_EQ(channel_playing(2), 0) << "after release the device is closed again";
}

TEST(Sound, AMissingMusicFileIsReportedAndSilent)
{
    start_headless();
    ChildResult r = run_in_child([] {
        play_music("data/music/no-such-tune.ogg");
        stop_music();
        stop_music();  // twice, with nothing left: harmless
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Loaded data/music/no-such-tune.ogg\n");
    // rfind with position 0 matches only at the very start.
    EXPECT_EQ(r.err.rfind("Error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.back(), '\n') << "the message has no line break";
}

TEST(Sound, AnEffectPlaysOnTheChannelItIsGiven)
{
    start_headless();
    ScratchDir scratch;
    ASSERT_EQ(init_sound(), 1);
    EXPECT_EQ(play_sound(SOUND_EXPLOSION, CHANNEL_ALIEN_EXPLOSION), CHANNEL_ALIEN_EXPLOSION);
    // Playing must be seen first, or the 0 after the halt would prove nothing.
    EXPECT_NE(channel_playing(CHANNEL_ALIEN_EXPLOSION), 0);
    EXPECT_EQ(halt_channel(CHANNEL_ALIEN_EXPLOSION), 0);
    EXPECT_EQ(channel_playing(CHANNEL_ALIEN_EXPLOSION), 0);
    release_sounds();
}
