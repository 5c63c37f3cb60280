/*
 * Checks how AudioManager turns a sound number into a played clip, and that the game's own clips
 * are usable. Most tests build a manager from a table of clips, ask for sounds, and read the
 * mixer's record for clip, source, pitch and volume. Random and normal pitch use separate sources,
 * so one cannot disturb the other. Tests with a faulty table also read the log, where setup errors
 * and playback errors appear at different times. The GameSounds tests need no manager and look
 * clips up straight from a world.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "presentation/GameSounds.h"
#include "tests/presentation/PresentationRig.h"

namespace {

using prestest::RigTest;

// Row i holds the clip of member i, so tests may use a member's number as its index when they
// damage the table.
std::vector<SoundEffects> FullTable() {
    std::vector<SoundEffects> t;
    for (int i = 0; i < kSoundsCount; ++i) {
        t.push_back({static_cast<Sounds>(i), std::string(SoundClipName(static_cast<Sounds>(i)))});
    }
    return t;
}

class AudioManagerTest : public RigTest {};

TEST_F(AudioManagerTest, RandomPitchSoundsOverlapOnTheirSourceWithinTheRange) {
    auto& audio = AddAudioManager(FullTable());
    audio.minPitch = 0.8f;
    audio.maxPitch = 1.2f;
    // No frame passes between the calls, so the earlier voices cannot have ended when the last one
    // starts.
    for (int i = 0; i < 3; ++i) audio.PlaySound(Sounds::Coin, true);
    ASSERT_EQ(mixer().played().size(), 3u);
    std::set<float> pitches;
    for (const sl::PlayedSound& p : mixer().played()) {
        EXPECT_EQ(p.clip, "sfx/coin");
        EXPECT_EQ(p.source, "SfxRandom");
        EXPECT_TRUE(p.oneShot);
        EXPECT_GE(p.pitch, 0.8f);
        EXPECT_LE(p.pitch, 1.2f);
        pitches.insert(p.pitch);
    }
    // Three different values show that the pitch is drawn anew for each play.
    EXPECT_EQ(pitches.size(), 3u);
    EXPECT_EQ(mixer().voiceCount(), 3);  // all three still sounding together
}

TEST_F(AudioManagerTest, NormalPitchSoundsPlayAtOneAtTheManagersVolume) {
    auto& audio = AddAudioManager(FullTable());
    // A leftover pitch on the source; the play below must still come out at 1.
    audio.sfxSource->pitch = 1.4f;
    audio.SetSfxVolume(0.5f);
    audio.PlaySound(Sounds::Death, false);
    audio.PlaySound(Sounds::Hit, true);
    ASSERT_EQ(mixer().played().size(), 2u);
    EXPECT_EQ(mixer().played()[0].clip, "sfx/death");
    EXPECT_EQ(mixer().played()[0].source, "Sfx");
    EXPECT_FLOAT_EQ(mixer().played()[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(mixer().played()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(mixer().played()[1].volume, 0.5f);  // the same scale on both sources
    EXPECT_FLOAT_EQ(audio.SfxVolume(), 0.5f);
}

TEST_F(AudioManagerTest, EqualPitchBoundsGiveThatPitch) {
    auto& audio = AddAudioManager(FullTable());
    // A range without width: every draw has to land on the bound itself.
    audio.minPitch = audio.maxPitch = 1.25f;
    for (int i = 0; i < 4; ++i) audio.PlaySound(Sounds::BladeFury, true);
    for (const sl::PlayedSound& p : mixer().played()) EXPECT_FLOAT_EQ(p.pitch, 1.25f);
}

TEST_F(AudioManagerTest, AMemberWithoutAClipLogsItsNumberAndPlaysTheDefault) {
    std::vector<SoundEffects> table = FullTable();
    // Erasing by number works because the table is still in member order. Spikes is number 7, as
    // the message below shows, and row 0 keeps its place.
    table.erase(table.begin() + static_cast<int>(Sounds::Spikes));
    table[0].audioClip = "sfx/no_such_clip";  // Win names a clip the library lacks
    auto& audio = AddAudioManager(table);
    // The bad clip name is reported when the manager is set up, before anything is played.
    // Clearing the log then leaves exactly one error for each of the two plays.
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "no audio clip \"sfx/no_such_clip\" for sound 0"));
    log.Clear();
    audio.PlaySound(Sounds::Spikes, false);
    audio.PlaySound(Sounds::Win, true);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "Sound 7 not found. Default sound is used instead"));
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "Sound 0 not found. Default sound is used instead"));
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 2u);
    ASSERT_EQ(mixer().played().size(), 2u);
    EXPECT_EQ(mixer().played()[0].clip, "default");
    EXPECT_EQ(mixer().played()[1].clip, "default");
    log.Clear();
}

TEST_F(AudioManagerTest, AMemberListedTwiceKeepsItsFirstClip) {
    std::vector<SoundEffects> table = FullTable();
    // The repeat goes to the end with a different clip, so the clip that plays tells which of the
    // two rows won.
    table.push_back({Sounds::Coin, "sfx/hit"});
    auto& audio = AddAudioManager(table);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "sound 16 is listed twice"));
    log.Clear();
    audio.PlaySound(Sounds::Coin, false);
    EXPECT_EQ(mixer().played().back().clip, "sfx/coin");
}

TEST_F(AudioManagerTest, AnObjectsOwnSourceGetsARandomPitchOrIsResetToOne) {
    auto& audio = AddAudioManager(FullTable());
    // The range leaves out 1, so a random pitch cannot be mistaken for the reset one.
    audio.minPitch = 0.5f;
    audio.maxPitch = 0.6f;
    sl::AudioSource& own = AddSource("Wall");
    auto clip = GameSounds::Find(world, "sfx/wall");
    ASSERT_TRUE(clip);
    audio.PlaySound(clip, &own, true);
    EXPECT_GE(own.pitch, 0.5f);
    EXPECT_LE(own.pitch, 0.6f);
    // The first call left a random pitch on this source, and this one has to undo it.
    audio.PlaySound(clip, &own, false);
    EXPECT_FLOAT_EQ(own.pitch, 1.0f);
    ASSERT_EQ(mixer().played().size(), 2u);
    EXPECT_FLOAT_EQ(mixer().played()[1].pitch, 1.0f);
    EXPECT_FLOAT_EQ(mixer().played()[1].volume, 1.0f);
    EXPECT_EQ(mixer().played()[1].source, "Wall");
}

TEST_F(AudioManagerTest, TheLoopSourcePlaysAMemberUntilStopped) {
    auto& audio = AddAudioManager(FullTable());
    audio.PlayLoopSound(Sounds::Roar);
    EXPECT_TRUE(audio.sfxSourceLoop->isPlaying());
    EXPECT_EQ(mixer().played().back().clip, "sfx/roar");
    EXPECT_TRUE(mixer().played().back().loop);
    Frame(120);  // longer than the clip
    // A single play would have ended by now, so the source must be repeating.
    EXPECT_TRUE(audio.sfxSourceLoop->isPlaying());
    audio.StopLoopSound();
    EXPECT_FALSE(audio.sfxSourceLoop->isPlaying());
}

TEST(GameSounds, EveryMemberHasItsOwnAudibleClip) {
    sl::World world;
    std::set<std::string> names;
    // Compares clips by their samples, so two members that share one waveform under different
    // names make this set smaller than the set of names.
    std::set<std::vector<float>> bodies;
    for (int i = 0; i < kSoundsCount; ++i) {
        const auto sound = static_cast<Sounds>(i);
        EXPECT_FALSE(SoundName(sound).empty()) << i;
        auto clip = GameSounds::Find(world, std::string(SoundClipName(sound)));
        ASSERT_TRUE(clip) << SoundName(sound);
        EXPECT_GT(clip->length(), 0.02f) << SoundName(sound);
        EXPECT_LT(clip->length(), 2.0f) << SoundName(sound);
        float peak = 0;
        // The largest deviation from zero in either direction. Above 0.1 the clip is clearly
        // audible, and up to 1 it stays within full scale.
        for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f) << SoundName(sound);
        EXPECT_LE(peak, 1.0f) << SoundName(sound);
        names.insert(clip->name());
        bodies.insert(clip->samples());
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kSoundsCount));
    EXPECT_EQ(bodies.size(), static_cast<size_t>(kSoundsCount));
    // One past the last member has an empty name.
    EXPECT_EQ(SoundName(static_cast<Sounds>(kSoundsCount)), "");
}

TEST(GameSounds, AClipAlreadyInTheLibraryIsKept) {
    sl::World world;
    auto own = std::make_shared<sl::AudioClip>("sfx/coin", std::vector<float>(441, 0.25f));
    // Registered before the first lookup. Find must hand back this very object, as comparing
    // shared pointers tests identity and not equal samples, while other names are still found.
    world.System<sl::AudioClips>().Register(own);
    EXPECT_EQ(GameSounds::Find(world, "sfx/coin"), own);
    EXPECT_NE(GameSounds::Find(world, "sfx/hit"), nullptr);
}

}  // namespace
