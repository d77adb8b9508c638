/*
 * Checks the playback bookkeeping of an audio source. Play starts the source's clip from 0, and
 * scene ticks advance its time by the frame length times the pitch until the clip ends or wraps.
 * One-shots are logged separately and do not touch the clip's position. Switching the source off
 * stops it, and bad clips are reported through the console, which a capture object reads back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "log/Console.h"

using namespace Engine;

namespace {

// A begun scene with one audio source holding a one-second clip.
struct ModelsAudioTest : ::testing::Test {
    Scene scene;
    SceneObject& object = scene.CreateObject("speaker");
    AudioSource& source = object.AddComponent<AudioSource>();
    std::shared_ptr<const AudioClip> second = AudioClip::Make("Second", 1.0f);
    void SetUp() override {
        source.clip = second;
        scene.Begin();
    }
};

}  // namespace

TEST_F(ModelsAudioTest, NonLoopingClipPlaysForItsLengthOverThePitch) {
    struct Case {
        float pitch;
        float dt;
        int framesPlaying;  // frames after Play during which it still plays
    };
    // The frame that reaches the end already reports a stop, so the playing count is one less than
    // the frames needed. At pitch 2 the clip lasts 0.5 s, which is 5 frames of 0.1 s and so 4
    // playing; at pitch 0.5 it lasts 2 s, 8 frames of 0.25 s and so 7.
    for (const Case& c :
         {Case{1.0f, 0.1f, 9}, Case{2.0f, 0.1f, 4}, Case{0.5f, 0.25f, 7}, Case{1.0f, 1.0f / 60.0f, 59}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", frames of " << c.dt);
        source.pitch = c.pitch;
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.0f);
        scene.RunFrames(c.framesPlaying, c.dt);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_NEAR(source.time(), static_cast<float>(c.framesPlaying) * c.dt * c.pitch, 1e-4f);
        scene.Tick(c.dt);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.0f);
    }
}

namespace {
// Starts its target from within a frame's update, then drops the reference so that later frames do
// not restart the clip.
struct Starter : ComponentOf<Starter> {
    Ref<AudioSource> target;
    void Update() override {
        if (target) target->Play();
        target = nullptr;
    }
};
}  // namespace

TEST(ModelsAudio, PlayInsideAFrameCountsFromTheNextFrame) {
    // Whether the source updates before or after the component that starts it, the clip
    // plays for its length from the frame after.
    for (bool starterFirst : {true, false}) {
        SCOPED_TRACE(starterFirst ? "started before the source updates" : "started after the source updated");
        Scene scene;
        // The two objects are created in a different order on each pass, which changes which of
        // them updates first.
        SceneObject* starter = starterFirst ? &scene.CreateObject("starter") : nullptr;
        AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
        if (!starter) starter = &scene.CreateObject("starter");
        source.clip = AudioClip::Make("Second", 1.0f);
        starter->AddComponent<Starter>().target = &source;
        scene.Begin();
        scene.Tick(0.1f);
        EXPECT_TRUE(source.isPlaying());
        // The frame in which Play was called does not count, whichever component ran first. Nine
        // more frames play, and the tenth ends the clip.
        EXPECT_EQ(source.time(), 0.0f);
        scene.RunFrames(9, 0.1f);
        EXPECT_TRUE(source.isPlaying());
        scene.Tick(0.1f);
        EXPECT_FALSE(source.isPlaying());
    }
}

TEST_F(ModelsAudioTest, LoopingClipWrapsAndPlaysOn) {
    source.loop = true;
    source.Play();
    scene.RunFrames(13, 0.1f);
    EXPECT_TRUE(source.isPlaying());
    // 13 frames of 0.1 s make 1.3 s, which wraps past the one-second end to 0.3.
    EXPECT_NEAR(source.time(), 0.3f, 1e-4f);
}

TEST_F(ModelsAudioTest, PauseHoldsThePositionAndStopRewinds) {
    source.Play();
    scene.RunFrames(3, 0.1f);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    // Twenty frames would be enough to finish the clip twice if a paused source still advanced.
    scene.RunFrames(20, 0.1f);
    EXPECT_NEAR(source.time(), 0.3f, 1e-5f);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    // Resumes from 0.3: six frames reach 0.9, and the seventh ends the clip.
    scene.RunFrames(6, 0.1f);
    EXPECT_TRUE(source.isPlaying());
    scene.Tick(0.1f);
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    scene.RunFrames(2, 0.1f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.isPaused());
    EXPECT_EQ(source.time(), 0.0f);
    source.UnPause();  // nothing to resume after a stop
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    source.Pause();
    source.Play();  // restarts a paused clip
    EXPECT_TRUE(source.isPlaying());
    // Each of the four Play calls counts, including the restart while paused; UnPause does not.
    EXPECT_EQ(source.playCount(), 4);
}

TEST_F(ModelsAudioTest, OneShotsOverlapAndAreRecordedForTheFrontEnd) {
    const auto crash = AudioClip::Make("Crash", 0.8f);
    const auto coin = AudioClip::Make("CoinCollect", 0.2f);
    source.PlayOneShot(crash);
    source.PlayOneShot(coin, 0.5f);
    EXPECT_FALSE(source.isPlaying());  // one-shots leave the clip alone
    EXPECT_EQ(source.oneShotCount(), 2);
    EXPECT_EQ(source.lastOneShot(), coin.get());
    ASSERT_NE(source.GetOneShot(0), nullptr);
    EXPECT_EQ(source.GetOneShot(0)->clip, crash);
    EXPECT_EQ(source.GetOneShot(1)->volumeScale, 0.5f);
    // One-shots are numbered from 0 in the order played, and a number not reached yet gives null.
    EXPECT_EQ(source.GetOneShot(2), nullptr);

    // Only the most recent ones are kept, so an undrained source does not grow.
    for (int i = 0; i < AudioSource::kKeptOneShots; ++i) source.PlayOneShot(coin);
    // Numbers are not reused when old entries go. With two more played than are kept, 0 and 1 are
    // gone and 2 is the oldest left, while the count still covers them all.
    EXPECT_EQ(source.GetOneShot(1), nullptr);
    EXPECT_NE(source.GetOneShot(2), nullptr);
    EXPECT_EQ(source.oneShotCount(), 2 + AudioSource::kKeptOneShots);
}

TEST_F(ModelsAudioTest, InactiveSourceStopsAndCannotPlay) {
    source.loop = true;
    source.Play();
    scene.Tick(0.1f);
    object.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    // Calls on an inactive source are dropped, not queued: nothing starts on reactivation, and the
    // one-shot is not counted.
    source.Play();
    source.PlayOneShot(second);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.oneShotCount(), 0);
    object.SetActive(true);
    EXPECT_FALSE(source.isPlaying());  // stays stopped without playOnEnable

    source.playOnEnable = true;
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    // Disabling the component alone stops playback too, even though its object stays active.
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(ModelsAudioTest, MissingClipsAreReported) {
    ConsoleCapture capture;
    // Keeps the expected errors out of the test output; the capture still receives them. It is
    // switched back on before the checks, so a failed assertion cannot leave it off.
    Console::SetStderrEnabled(false);
    source.clip = nullptr;
    source.Play();
    source.PlayOneShot(nullptr);
    AudioClip::Make("Broken", -1.0f);
    // With 0 channels no length can be worked out, so the clip reports an error and a length of 0.
    const auto silent = AudioClip::FromSamples("Raw", {1, 2, 3}, 0, 44100);
    Console::SetStderrEnabled(true);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.oneShotCount(), 0);
    // One line for each bad call: no clip, a null one-shot, a negative length and no channels.
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_EQ(capture.Lines()[0].text, "Audio source on 'speaker' has no clip to play");
    for (const LogLine& line : capture.Lines()) EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_EQ(silent->length, 0.0f);
}

TEST(ModelsAudio, LengthFollowsTheSamples) {
    const auto clip = AudioClip::FromSamples("Beep", std::vector<std::int16_t>(44100, 0), 2, 22050);
    // The sample count covers both channels: 44100 / 2 / 22050 = 1 second.
    EXPECT_EQ(clip->length, 1.0f);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->samples.size(), 44100u);
}

TEST_F(ModelsAudioTest, InstanceCopiesTheSettingsButStartsSilent) {
    source.pitch = 1.3f;
    source.volume = 0.4f;
    source.loop = true;
    source.Play();
    source.PlayOneShot(second);
    SceneObject& copy = scene.Instantiate(object);
    const AudioSource& copied = *copy.GetComponent<AudioSource>();
    // The copy holds the same clip object, not a duplicate of its samples.
    EXPECT_EQ(copied.clip, second);
    EXPECT_EQ(copied.pitch, 1.3f);
    EXPECT_EQ(copied.volume, 0.4f);
    EXPECT_TRUE(copied.loop);
    EXPECT_FALSE(copied.isPlaying());
    EXPECT_EQ(copied.oneShotCount(), 0);
}
