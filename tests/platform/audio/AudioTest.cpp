/*
 * Tests game audio by driving a world frame by frame, or by pulling samples from the mixer, and
 * checking voices, play records and sample values. The first fixture builds a world, a scene and
 * one source. Tests then tick frames, so voices end by elapsed time, or switch to the External
 * backend and call Mix, which moves the voices on itself. A second fixture gives each WAV test its
 * own directory, where byte vectors built by hand are written and loaded back. The remaining tests
 * measure synthesised waveforms and load sources from a JSON scene.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Holding one value throughout means a mixed sample equals that value times the gains, wherever
// the playhead is. The length is cut to whole samples: 0.25 s gives 11025.
std::shared_ptr<sl::AudioClip> Constant(const std::string& name, float seconds, float value = 0.5f) {
    return std::make_shared<sl::AudioClip>(name, std::vector<float>(static_cast<size_t>(seconds * 44100), value));
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        world.scenes().SetBuildList({{"s", "", [](sl::Scene&) {}}});
        scene = world.scenes().LoadScene(0);
        sl::GameObject& o = scene->CreateGameObject("Sfx");
        source = &o.AddComponent<sl::AudioSource>();
        // With this off, the voice counts and play record hold just what a test starts itself.
        source->playOnAwake = false;
    }
    sl::AudioSystem& mixer() { return world.System<sl::AudioSystem>(); }
    // Frames until the source's main clip stops, up to a limit.
    int FramesPlaying(int limit = 1000) {
        int n = 0;
        // A looping clip would never stop by itself, so the limit ends the wait and is then the
        // value returned.
        while (source->isPlaying() && n < limit) {
            world.Tick(kFrame);
            ++n;
        }
        return n;
    }
    sl::World world;
    // Both pointers are borrowed from the world and never deleted here. They go stale once their
    // object is destroyed.
    sl::Scene* scene = nullptr;
    sl::AudioSource* source = nullptr;
};

TEST_F(AudioTest, PlayOneShotIsRecordedWithVolumeAndPitch) {
    // Running three frames first makes the recorded frame number 3, which a default of zero could
    // not match.
    world.RunFrames(3);
    source->volume = 0.5f;
    source->pitch = 1.3f;
    // The recorded volume is the source's times the call's: 0.5 * 0.8 = 0.4.
    source->PlayOneShot(Constant("coin", 0.2f), 0.8f);
    ASSERT_EQ(mixer().played().size(), 1u);
    const sl::PlayedSound& s = mixer().played()[0];
    EXPECT_EQ(s.clip, "coin");
    EXPECT_EQ(s.source, "Sfx");
    EXPECT_FLOAT_EQ(s.volume, 0.4f);
    EXPECT_FLOAT_EQ(s.pitch, 1.3f);
    EXPECT_EQ(s.frame, 3);
    EXPECT_TRUE(s.oneShot);
    EXPECT_FALSE(source->isPlaying());  // one-shots are not the main clip
    EXPECT_EQ(mixer().voiceCount(), 1);
}

TEST_F(AudioTest, OneShotsOverlapAndEnd) {
    auto clip = Constant("hit", 0.25f);
    for (int i = 0; i < 3; ++i) source->PlayOneShot(clip);
    EXPECT_EQ(mixer().voiceCount(), 3);
    // At 60 frames a second 0.25 s is 15 frames. Checking at 14 and 16 avoids the boundary itself,
    // where rounding of the summed time could go either way.
    world.RunFrames(14);
    EXPECT_EQ(mixer().voiceCount(), 3);
    world.RunFrames(2);
    EXPECT_EQ(mixer().voiceCount(), 0);
}

TEST_F(AudioTest, AClipMadeOnDemandIsSynthesisedOnceWhenFirstPlayed) {
    int made = 0;
    // The lambda counts its own runs. The counter is captured by reference, so it is declared
    // before the clip and outlives it.
    auto clip = std::make_shared<sl::AudioClip>("later", sl::AudioClip::Maker([&made] {
                                                    ++made;
                                                    return std::vector<float>(4410, 0.25f);
                                                }));
    EXPECT_FALSE(clip->made());
    world.RunFrames(2);
    EXPECT_EQ(made, 0);
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    // Both plays share one clip, so a count of 1 shows that the samples are kept after the first
    // play.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->made());
    // 4410 samples at 44100 a second are 0.1 s, or 6 frames: both voices live after 5 frames and
    // are gone after 7.
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    // Headless, nothing is mixed, but the voices still end when their sound would.
    world.RunFrames(5);
    EXPECT_EQ(mixer().voiceCount(), 2);
    world.RunFrames(2);
    EXPECT_EQ(mixer().voiceCount(), 0);
}

TEST_F(AudioTest, ListenerAndSourceVolumeScaleTheMix) {
    // With this backend the test calls Mix itself and can look at the samples.
    mixer().SetBackend(sl::AudioBackend::External);
    source->SetClip(Constant("tone", 1.0f, 0.8f));
    source->loop = true;
    source->Play();
    // Mix counts frames, and each frame is two floats, left then right, so the buffer needs twice
    // the frame count.
    std::vector<float> out(64 * 2);
    struct Case {
        float listener, volume, expected;
    };
    // Expected is 0.8 * listener * volume, such as 0.8 * 0.5 * 0.5 = 0.2. The voice started before
    // the loop, so this also shows that both gains are read at mix time and not fixed by Play.
    for (const Case& c :
         {Case{1.0f, 1.0f, 0.8f}, Case{0.5f, 1.0f, 0.4f}, Case{0.5f, 0.5f, 0.2f}, Case{0.0f, 1.0f, 0.0f}}) {
        sl::AudioListener::SetVolume(world, c.listener);
        source->volume = c.volume;
        mixer().Mix(out.data(), 64);
        for (float s : out) ASSERT_NEAR(s, c.expected, 1e-6f) << c.listener << " " << c.volume;
    }
    // A listener volume above 1 is clamped, so 3.0 reads back as 1.0.
    sl::AudioListener::SetVolume(world, 3.0f);
    EXPECT_FLOAT_EQ(sl::AudioListener::volume(world), 1.0f);
}

TEST_F(AudioTest, OverlappingSoundsAddAndTheMixIsClipped) {
    mixer().SetBackend(sl::AudioBackend::External);
    auto clip = Constant("loud", 0.5f, 0.4f);
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    std::vector<float> out(16 * 2);
    mixer().Mix(out.data(), 16);
    EXPECT_NEAR(out[0], 0.8f, 1e-6f);
    // Two voices of 0.4 gave 0.8. Four would sum to 1.6, which the mix holds at 1.0.
    for (int i = 0; i < 2; ++i) source->PlayOneShot(clip);
    mixer().Mix(out.data(), 16);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST_F(AudioTest, PitchTwoHalvesTheLengthAndResamples) {
    source->SetClip(Constant("one_second", 1.0f));
    source->Play();
    const int normal = FramesPlaying();
    // The source keeps its clip after the end, so Play can start it again without another SetClip.
    source->pitch = 2.0f;
    source->Play();
    const int fast = FramesPlaying();
    // One second is 60 frames at pitch 1 and 30 at pitch 2. The tolerance of one frame covers
    // rounding in the summed time.
    EXPECT_NEAR(normal, 60, 1);
    EXPECT_NEAR(fast, 30, 1);

    // A ramp read at pitch 2 skips every other sample.
    mixer().SetBackend(sl::AudioBackend::External);
    std::vector<float> ramp(100);
    // Sample i holds i / 100, so an output value reveals the playhead: 0.06 means sample 6.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100.0f;
    source->SetClip(std::make_shared<sl::AudioClip>("ramp", ramp));
    source->Play();
    std::vector<float> out(4 * 2);
    mixer().Mix(out.data(), 4);
    // Index 6 is the left channel of frame 3, read at position 3 * 2 = 6.
    EXPECT_NEAR(out[6], 0.06f, 1e-6f);
    // Four frames at pitch 2 left the playhead at sample 8. It must go on from there at half
    // steps, 8 then 8.5, and not restart.
    source->pitch = 0.5f;
    mixer().Mix(out.data(), 4);
    EXPECT_NEAR(out[2], 0.085f, 1e-6f);  // half-way between samples 8 and 9
}

TEST_F(AudioTest, APitchChangeReachesOneShotsStillSounding) {
    source->PlayOneShot(Constant("long", 1.0f));
    world.RunFrames(30);
    // Half of the clip is left after 30 frames. At pitch 2 that takes 15 more, so 16 are enough,
    // while at pitch 1 the voice would still be sounding.
    source->pitch = 2.0f;
    world.RunFrames(16);
    EXPECT_EQ(mixer().voiceCount(), 0);
}

TEST_F(AudioTest, LoopingContinuesUntilStopped) {
    source->SetClip(Constant("loop", 0.25f));
    source->loop = true;
    source->Play();
    // 180 frames are 3 s, twelve times the clip's length, so the playback time below must have
    // wrapped to stay under 0.25.
    world.RunFrames(180);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->playbackTime(), 0.25f);
    EXPECT_TRUE(mixer().played().back().loop);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 0);
}

TEST_F(AudioTest, MutedSoundsAreSilentButKeepTime) {
    mixer().SetBackend(sl::AudioBackend::External);
    source->mute = true;
    // The clip is about 441 samples long. Mixing 200 frames leaves it playing and 300 more pass
    // its end, which shows that a muted voice still advances.
    source->SetClip(Constant("c", 0.01f));
    source->Play();
    std::vector<float> out(300 * 2);
    mixer().Mix(out.data(), 200);
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(source->isPlaying());
    mixer().Mix(out.data(), 300);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceSilencesIt) {
    source->SetClip(Constant("c", 2.0f));
    source->Play();
    source->PlayOneShot(Constant("d", 2.0f));
    // Deactivating the object ends the main clip and the one-shot at once, with no frame in
    // between.
    source->gameObject().SetActive(false);
    EXPECT_EQ(mixer().voiceCount(), 0);
    source->gameObject().SetActive(true);
    source->PlayOneShot(Constant("d", 2.0f));
    world.Destroy(&source->gameObject());
    // The count is read after two frames, which leaves time for the destruction to take effect.
    // The source pointer must not be used from here on.
    world.RunFrames(2);
    EXPECT_EQ(mixer().voiceCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsTheNamedClipFromTheLibrary) {
    sl::GameObject& o = scene->CreateGameObject("Music");
    // The object stays inactive while the fields are set, so the activation that starts playback
    // finds the clip name and loop flag in place.
    o.SetActive(false);
    auto& music = o.AddComponent<sl::AudioSource>();
    music.clipName = "music_loop";
    music.loop = true;
    o.SetActive(true);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(mixer().played().back().clip, "music_loop");
}

// --- WAV files ------------------------------------------------------------------------

class WavFiles : public ::testing::Test {
protected:
    // The process id and test name make the directory unique, so tests running at the same time do
    // not overwrite or delete each other's files.
    WavFiles()
        : dir(fs::temp_directory_path() / ("sl_wav_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(dir);
    }
    ~WavFiles() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir / name;
        // Names may hold folders, as in "audio/ui/click.wav", and opening a stream does not create
        // them.
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before a loader opens it.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    fs::path dir;
};

// Appends the low byte first, as WAV requires: 44100 becomes 44 AC 00 00 in hex.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

// Builds a WAV file in memory. Samples are written as 16-bit whatever the bits argument says, so
// the 8-bit and float cases differ in their header fields. A dataSizeOverride of zero or more
// replaces the true data size, which lets a test claim bytes that are not there.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<int16_t>& samples, int dataSizeOverride = -1) {
    // The four zeros reserve the RIFF size, filled in at the end when the total is known.
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Put32(v, 16);
    Put16(v, format);
    Put16(v, channels);
    Put32(v, rate);
    // Bytes per second, then bytes per frame: 16-bit mono at 44100 gives 88200 and 2.
    Put32(v, rate * channels * bits / 8);
    Put16(v, static_cast<uint16_t>(channels * bits / 8));
    Put16(v, bits);
    v.insert(v.end(), {'L', 'I', 'S', 'T'});  // a chunk to skip, odd-sized for the pad byte
    // The size leaves out the pad byte. A reader that skips just 3 bytes lands on the pad and
    // misses the data chunk.
    Put32(v, 3);
    v.insert(v.end(), {'a', 'b', 'c', 0});
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v,
          dataSizeOverride >= 0 ? static_cast<uint32_t>(dataSizeOverride) : static_cast<uint32_t>(samples.size() * 2));
    for (int16_t s : samples) Put16(v, static_cast<uint16_t>(s));
    // The RIFF size does not count its own field or the tag before it, hence the 8.
    const uint32_t riff = static_cast<uint32_t>(v.size() - 8);
    for (int i = 0; i < 4; ++i) v[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return v;
}

TEST_F(WavFiles, AValidFileLoads) {
    const std::string mono = Write("mono.wav", Wav(1, 1, 44100, 16, {0, 16384, -16384, 32767}));
    std::string error;
    auto clip = sl::AudioClip::FromWavFile(mono, "mono", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(clip->sampleCount(), 4);
    // Samples are scaled by 32768, so 16384 becomes 0.5.
    EXPECT_FLOAT_EQ(clip->samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples()[2], -0.5f);

    // Stereo folds to mono; another rate is converted to 44100.
    const std::string stereo = Write("stereo.wav", Wav(1, 2, 44100, 16, {16384, 0, -16384, -16384}));
    clip = sl::AudioClip::FromWavFile(stereo, "stereo", error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->sampleCount(), 2);
    // The channels are averaged: (16384 + 0) / 2 = 8192, which is 0.25.
    EXPECT_FLOAT_EQ(clip->samples()[0], 0.25f);
    EXPECT_FLOAT_EQ(clip->samples()[1], -0.5f);

    // 2205 samples at 22050 a second last 0.1 s, and the conversion must keep that duration
    // although the sample count changes.
    const std::string slow = Write("slow.wav", Wav(1, 1, 22050, 16, std::vector<int16_t>(2205, 1000)));
    clip = sl::AudioClip::FromWavFile(slow, "slow", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.1f, 0.001f);

    // Our own writer round-trips.
    auto synth = sl::Synth().Tone(440, 0.05f).Build("tone");
    const auto bytes = synth->ToWavBytes();
    clip = sl::AudioClip::FromWavBytes(bytes.data(), bytes.size(), "tone", error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->sampleCount(), synth->sampleCount());
    // The tolerance is about two 16-bit steps, room for the rounding on the way to bytes and back.
    for (int i = 0; i < clip->sampleCount(); ++i) ASSERT_NEAR(clip->samples()[i], synth->samples()[i], 1.0f / 16000);
}

TEST_F(WavFiles, MalformedFilesAreRefusedWithOneLine) {
    std::vector<uint8_t> noData = Wav(1, 1, 44100, 16, {});
    // The header claims 400 bytes of data where the four samples supply 8.
    std::vector<uint8_t> truncated = Wav(1, 1, 44100, 16, {1, 2, 3, 4}, 400);
    // The RIFF size of 12 is correct for this content, so the absent format chunk is the fault
    // being tested.
    std::vector<uint8_t> noFormat = {'R', 'I', 'F', 'F', 12,  0,   0, 0, 'W', 'A',
                                     'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0,   0};
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"no data", noData},
        {"truncated", truncated},
        {"no format", noFormat},
        {"8-bit", Wav(1, 1, 44100, 8, {0x7f7f})},
        {"float", Wav(3, 1, 44100, 32, {0, 0})},
        {"surround", Wav(1, 6, 44100, 16, {0, 0, 0, 0, 0, 0})},
        {"zero rate", Wav(1, 1, 0, 16, {0, 0})},
    };
    for (const auto& [label, bytes] : cases) {
        const std::string path = Write("bad.wav", bytes);
        std::string error;
        EXPECT_FALSE(sl::AudioClip::FromWavFile(path, "bad", error)) << label;
        EXPECT_NE(error.find(path), std::string::npos) << label << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << label;
        // A message holding little more than the path would not explain the refusal, so some text
        // beyond it is required.
        EXPECT_GT(error.size(), path.size() + 4) << label;
    }
    std::string error;
    EXPECT_FALSE(sl::AudioClip::FromWavFile((dir / "missing.wav").string(), "x", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST_F(WavFiles, TheLibraryLoadsContentAudioAndSynthesisesTheRest) {
    Write("audio/coin.wav", Wav(1, 1, 44100, 16, std::vector<int16_t>(441, 8000)));
    // A clip's name is its path under the audio folder without the extension, so this one is found
    // as "ui/click".
    Write("audio/ui/click.wav", Wav(1, 1, 44100, 16, std::vector<int16_t>(100, 8000)));
    Write("audio/broken.wav", {'n', 'o', 'p', 'e'});
    // Capturing starts before the world exists, so errors logged while it loads its clips are
    // counted.
    sl::LogCapture log;
    sl::WorldOptions o;
    o.contentDir = dir.string();
    sl::World world(o);
    auto& clips = world.System<sl::AudioClips>();
    EXPECT_EQ(log.Count(sl::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "broken.wav"));
    EXPECT_FALSE(clips.Find("broken"));
    ASSERT_TRUE(clips.Find("coin"));
    EXPECT_EQ(clips.Find("coin")->sampleCount(), 441);  // the file wins over the stock coin
    ASSERT_TRUE(clips.Find("ui/click"));
    EXPECT_EQ(clips.Find("ui/click")->sampleCount(), 100);
    ASSERT_TRUE(clips.Find("whoosh"));  // stock, synthesised
    EXPECT_FALSE(clips.Find("no such sound"));
}

// --- synthesis ------------------------------------------------------------------------

int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    // Zero counts as positive here. A sine changes sign twice a cycle, so 440 Hz over one second
    // gives about 880.
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(Synth, TonesSweepsAndEnvelopes) {
    auto tone = sl::Synth().Tone(440, 1.0f, 0.5f, sl::Waveform::Sine, sl::Envelope::Flat()).Build("a");
    EXPECT_EQ(tone->sampleCount(), 44100);
    EXPECT_NEAR(ZeroCrossings(tone->samples()), 880, 4);
    float peak = 0;
    for (float s : tone->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.5f, 0.01f);

    auto sweep = sl::Synth().Sweep(200, 800, 1.0f, 0.5f, sl::Waveform::Sine, sl::Envelope::Flat()).Build("s");
    const std::vector<float>& s = sweep->samples();
    // Each window is a tenth of a second. Steady tones of 200 and 800 Hz would give 40 and 160
    // crossings, but the pitch moves within the windows, so the test asks for a ratio above three,
    // not four.
    const int first = ZeroCrossings({s.begin(), s.begin() + 4410});
    const int last = ZeroCrossings({s.end() - 4410, s.end()});
    EXPECT_GT(last, 3 * first);

    // The levels follow a 0.1 s rise, a 0.1 s fall to 0.5 and a 0.2 s fade at the end. At 0.05 s
    // the rise is half done, giving 0.5; at 0.9 s of 1.0 the fade is half done, giving 0.25.
    const sl::Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    EXPECT_FLOAT_EQ(env.Level(0.05f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(env.Level(0.5f, 1.0f), 0.5f);
    EXPECT_NEAR(env.Level(0.9f, 1.0f), 0.25f, 1e-5f);
    EXPECT_EQ(env.Level(1.0f, 1.0f), 0.0f);

    // Loud layers are limited, not wrapped.
    auto loud = sl::Synth().Tone(100, 0.1f, 1.0f).Tone(100, 0.1f, 1.0f).Build("l");
    for (float v : loud->samples()) ASSERT_LE(std::abs(v), 1.0f);
}

TEST(Synth, StockSoundsAreShortAndAudibleTheLoopIsLonger) {
    for (const std::string& name : sl::StockSounds::Names()) {
        auto clip = sl::StockSounds::Make(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        float peak = 0;
        for (float v : clip->samples()) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LE(peak, 1.0f) << name;
        if (name == "music_loop") {
            EXPECT_NEAR(clip->length(), 4.0f, 0.01f);
        } else {
            EXPECT_LT(clip->length(), 1.5f) << name;
        }
    }
    EXPECT_FALSE(sl::StockSounds::Make("nonsense"));
    // The same recipe gives the same samples.
    EXPECT_EQ(sl::StockSounds::Make("whoosh")->samples(), sl::StockSounds::Make("whoosh")->samples());
}

}  // namespace

namespace {

TEST(AudioSceneFile, ASourceNamesItsClipAndAnUnknownNameIsReported) {
    const auto path = fs::temp_directory_path() / ("sl_audio_scene_" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << R"({"objects": [
        {"name": "Sfx", "components": [{"type": "AudioSource", "clip": "coin", "volume": 0.6, "pitch": 1.2, "playOnAwake": false}]},
        {"name": "Odd", "components": [{"type": "AudioSource", "clip": "kazoo", "playOnAwake": true}]}
    ]})";
    sl::World world;
    sl::LogCapture log;
    world.scenes().SetBuildList({{"s", path.string(), nullptr}});
    std::string error;
    sl::Scene* scene = world.scenes().LoadScene(0, &error);
    // Removed before the assertion, so a failed load leaves no file behind.
    fs::remove(path);
    ASSERT_TRUE(scene) << error;
    auto* s = scene->Find("Sfx")->GetComponent<sl::AudioSource>();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->name(), "coin");
    EXPECT_FLOAT_EQ(s->pitch, 1.2f);
    EXPECT_FALSE(s->isPlaying());
    // An unknown clip is logged with its object and component but does not fail the load. The
    // source stays silent even with playOnAwake set.
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "Odd (AudioSource): no audio clip \"kazoo\""));
    EXPECT_FALSE(scene->Find("Odd")->GetComponent<sl::AudioSource>()->isPlaying());
}

}  // namespace
