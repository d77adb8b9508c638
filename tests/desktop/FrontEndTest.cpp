// The desktop front end on its own demo scene (a road with cars, a canvas of widgets, an engine
// hum that rises with every press of PLAY): it starts, draws the world and the UI, follows the
// window, feeds clicks through the engine's hit testing and plays sound.
#include <gtest/gtest.h>

#include "support/DesktopTestSupport.h"

using namespace DesktopTest;

namespace {

const std::string kDemo = DESKTOP_DEMO_PATH;

ProgramRun Demo(const std::filesystem::path& png, int frames, const std::vector<std::string>& extra = {},
                const std::vector<std::pair<std::string, std::string>>& environment = {
                    {"ALSOFT_DRIVERS", "null"}}) {
    std::vector<std::string> args{"--screenshot", png.string(), "--frames", std::to_string(frames)};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(kDemo, args, environment);
}

}  // namespace

TEST(FrontEnd, DrawsTheWorldAndTheUi) {
    const auto folder = ScratchFolder("draws");
    const auto png = folder / "demo.png";
    const ProgramRun run = Demo(png, 20);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture picture;
    ASSERT_TRUE(picture.Load(png));
    EXPECT_EQ(picture.width, 540);  // portrait by default
    EXPECT_EQ(picture.height, 960);
    // The sky between the shop strip and the horizon, the grey road below, the orange PLAY
    // button and white text on it, and plenty of shading everywhere.
    EXPECT_GT(picture.Fraction(0.0f, 0.29f, 1.0f, 0.31f, IsBluishSky), 0.5f);
    EXPECT_GT(picture.Fraction(0.3f, 0.38f, 0.7f, 0.45f, IsGreyRoad), 0.3f);
    EXPECT_GT(picture.Fraction(0.25f, 0.76f, 0.75f, 0.84f, IsSaturated), 0.6f);
    EXPECT_GT(picture.Fraction(0.35f, 0.77f, 0.65f, 0.83f, IsBright), 0.04f);
    EXPECT_GT(picture.DistinctColours(0, 0, 1, 1), 150);
}

TEST(FrontEnd, WindowSizeAndResolutionFollowTheOption) {
    const auto folder = ScratchFolder("landscape");
    const auto png = folder / "wide.png";
    const ProgramRun run = Demo(png, 10, {"--window", "800x450"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture picture;
    ASSERT_TRUE(picture.Load(png));
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 450);
    // The canvas scales to the smaller screen: the PLAY button is still drawn near the bottom.
    EXPECT_GT(picture.Fraction(0.3f, 0.7f, 0.7f, 0.9f, IsSaturated), 0.2f);
}

TEST(FrontEnd, ScriptedClicksReachTheWidgetsThroughHitTesting) {
    // Clicking the sound toggle turns it off, and its check mark disappears.
    const auto folder = ScratchFolder("toggle");
    const ProgramRun before = Demo(folder / "on.png", 12);
    const ProgramRun after = Demo(folder / "off.png", 12, {"--input-script", "3:click SfxToggle"});
    ASSERT_EQ(before.exitCode, 0) << before.output;
    ASSERT_EQ(after.exitCode, 0) << after.output;
    Picture on, off;
    ASSERT_TRUE(on.Load(folder / "on.png"));
    ASSERT_TRUE(off.Load(folder / "off.png"));
    // The toggle sits right of the name field, 290 canvas units above the bottom.
    const float x0 = 0.74f, x1 = 0.84f, y0 = 0.685f, y1 = 0.715f;
    EXPECT_GT(on.Fraction(x0, y0, x1, y1, IsBright), 0.05f);
    EXPECT_LT(off.Fraction(x0, y0, x1, y1, IsBright), 0.01f);
}

TEST(FrontEnd, BadOptionsAndUnwritableScreenshotsFailClearly) {
    const ProgramRun noFrames = RunProgram(kDemo, {"--screenshot", "/tmp/x.png"});
    EXPECT_EQ(noFrames.exitCode, 1);
    EXPECT_EQ(noFrames.Count("--screenshot needs --frames"), 1) << noFrames.output;
    const ProgramRun badWindow = RunProgram(kDemo, {"--window", "wide"});
    EXPECT_NE(badWindow.exitCode, 0);
    EXPECT_GE(badWindow.Count("WIDTHxHEIGHT"), 1) << badWindow.output;
    const ProgramRun badScript = RunProgram(kDemo, {"--frames", "2", "--input-script", "5:jump"});
    EXPECT_EQ(badScript.exitCode, 1);
    EXPECT_EQ(badScript.Count("input script entry '5:jump'"), 1) << badScript.output;
    const ProgramRun unwritable = Demo("/nonexistent-folder/shot.png", 2);
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.Count("cannot write the screenshot"), 1) << unwritable.output;
}

TEST(FrontEnd, WithoutAnAudioDeviceItRunsSilentWithOneWarning) {
    const auto folder = ScratchFolder("silent");
    const ProgramRun run =
        Demo(folder / "shot.png", 30, {"--input-script", "5:click PlayButton; 15:click PlayButton"},
             {{"ALSOFT_DRIVERS", "no-such-backend"}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Count("the game runs silent"), 1) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.png"));
}

TEST(FrontEnd, SoundPlaysThroughOpenAlWithPitchAndOneShots) {
    // Real-time frames (no screenshot): 1.5 s of the engine loop, then PLAY twice raises the pitch by two
    // quarter steps and chimes a coin each time. The recording is read at frames (0.3 s to 1.2 s and
    // the last second but its end, at 60 a second), wherever a loaded machine drew them.
    const auto folder = ScratchFolder("sound");
    const auto wav = folder / "out.wav";
    const auto config = WaveOutputConfig(folder, wav);
    const ProgramRun run = RunProgram(kDemo,
                                      {"--frames", "240", "--input-script",
                                       "90:click PlayButton; 100:click PlayButton; 18:mark 18; 72:mark 72; "
                                       "180:mark 180; 228:mark 228"},
                                      {{"ALSOFT_CONF", config.string()}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Count("runs silent"), 0) << run.output;
    Sound sound;
    ASSERT_TRUE(sound.Load(wav)) << "no WAV written by OpenAL Soft's wave backend";
    ASSERT_GT(sound.mono.size(), static_cast<std::size_t>(sound.sampleRate * 3));
    const SoundClock clock = SoundClock::Read(run.output);
    ASSERT_EQ(clock.marks.size(), 4u) << run.output;
    EXPECT_GT(sound.Rms(clock.SecondsAt(18), clock.SecondsAt(72)), 0.03f);
    const float before = sound.Pitch(clock.SecondsAt(18), clock.SecondsAt(72), 40.0f, 200.0f);
    const float after = sound.Pitch(clock.SecondsAt(180), clock.SecondsAt(228), 40.0f, 200.0f);
    EXPECT_NEAR(before, 80.0f, 5.0f);  // the engine loop's firing tone
    EXPECT_NEAR(after / before, 1.5f, 0.1f);
}
