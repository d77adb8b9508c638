// The game in the desktop front end, as a player sees and hears it: the main menu; the road with
// traffic after play and an upward swipe; the fail window after a crash; and its sound through
// OpenAL Soft's wave-file output, with the "SFX" switch on and off and the engine's pitch
// climbing with the speed steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "store/PlayerStore.h"
#include "support/DesktopTestSupport.h"

using namespace DesktopTest;

namespace {

// The program itself once it opens the window, otherwise the game driver that starts the game
// the same way.
const std::string& GameProgram() {
    static const std::string program = [] {
        const ProgramRun help = RunProgram(RACER_PATH, {"--help"});
        return help.Count("--screenshot") > 0 ? std::string(RACER_PATH) : std::string(DESKTOP_GAME_PATH);
    }();
    return program;
}

ProgramRun Game(const std::filesystem::path& data, const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& environment = {
                    {"ALSOFT_DRIVERS", "null"}}) {
    // --verbose: the game's log lines come to the terminal, where the tests read them. --seed:
    // the same road at every run of a test (a window seeds afresh otherwise).
    std::vector<std::string> all{"--data-dir", data.string(), "--verbose", "--seed", "1"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(GameProgram(), all, environment);
}

ProgramRun Screenshot(const std::filesystem::path& folder, const std::string& png, int frames,
                      const std::string& script = {}) {
    std::vector<std::string> args{"--screenshot", (folder / png).string(), "--frames",
                                  std::to_string(frames)};
    if (!script.empty()) args.insert(args.end(), {"--input-script", script});
    return Game(folder / "data", args);
}

bool HasRoad(const ProgramRun& run) {
    return run.Count("the scene has no camera") == 0;
}

const char* kPlay = "30:click PlayButton; 110:swipe up";

}  // namespace

TEST(Game, StartsAndDrawsTheMainMenu) {
    const auto folder = ScratchFolder("menu");
    const ProgramRun run = Screenshot(folder, "menu.png", 90);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Count("shown at the end: MainMenu"), 1) << run.output;
    Picture menu;
    ASSERT_TRUE(menu.Load(folder / "menu.png"));
    // The title and the play button are strongly coloured, the labels white, the car on its
    // stage coloured too; a flat backdrop alone would have few colours.
    EXPECT_GT(menu.Fraction(0.2f, 0.08f, 0.8f, 0.16f, IsSaturated), 0.15f) << "title";
    EXPECT_GT(menu.Fraction(0.2f, 0.71f, 0.8f, 0.81f, IsSaturated), 0.6f) << "play button";
    EXPECT_GT(menu.Fraction(0.0f, 0.85f, 1.0f, 0.97f, IsBright), 0.01f) << "button labels";
    EXPECT_GT(menu.Fraction(0.25f, 0.45f, 0.75f, 0.58f, IsSaturated), 0.05f) << "the car on the menu";
    EXPECT_GT(menu.DistinctColours(0, 0, 1, 1), 60);
}

TEST(Game, AfterPlayAndAnUpwardSwipeTheRoadWithTrafficIsDrawn) {
    const auto folder = ScratchFolder("road");
    const ProgramRun run = Screenshot(folder, "road.png", 330, kPlay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (!HasRoad(run)) GTEST_SKIP() << "this build's racing scene has no camera yet";
    EXPECT_EQ(run.Count("shown at the end: CoreGameScreen"), 1) << run.output;
    Picture road;
    ASSERT_TRUE(road.Load(folder / "road.png"));
    // Sky above the horizon, asphalt below it, white lane markings, the player's car in the
    // lower middle and, ahead on the road, coloured traffic.
    EXPECT_GT(road.Fraction(0.0f, 0.15f, 1.0f, 0.28f, IsBluishSky), 0.4f) << "sky";
    EXPECT_GT(road.Fraction(0.1f, 0.75f, 0.9f, 1.0f, IsGreyRoad), 0.3f) << "road";
    EXPECT_GT(road.Fraction(0.0f, 0.35f, 1.0f, 1.0f, IsBright), 0.004f) << "lane markings";
    EXPECT_GT(road.Fraction(0.3f, 0.5f, 0.7f, 0.75f, IsSaturated), 0.15f) << "the player's car";
    EXPECT_GT(road.Fraction(0.2f, 0.31f, 0.8f, 0.45f, IsSaturated), 0.002f) << "traffic ahead";
}

namespace {

// Relative luminance of an sRGB colour, and the contrast ratio of two luminances.
double Luminance(Rgb c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The active gear's pure green, which nothing on the road shares.
bool IsGearGreen(Rgb c) {
    return c.g > 0.8f && c.r < 0.25f && c.b < 0.25f;
}

}  // namespace

TEST(Game, TheHudReadsOnTheSkyAndKeepsClearOfTheRightLane) {
    const auto folder = ScratchFolder("hud");
    const ProgramRun run = Screenshot(folder, "road.png", 330, kPlay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (!HasRoad(run)) GTEST_SKIP() << "this build's racing scene has no camera yet";
    Picture road;
    ASSERT_TRUE(road.Load(folder / "road.png"));

    // The score at the top centre, over the pale sky: its strokes (the brightest few percent of
    // the area) against what lies behind them (the area's median) reach 4.5:1.
    std::vector<double> lum;
    for (int y = static_cast<int>(0.035f * road.height); y < static_cast<int>(0.11f * road.height); ++y)
        for (int x = static_cast<int>(0.36f * road.width); x < static_cast<int>(0.64f * road.width); ++x)
            lum.push_back(Luminance(road.At(x, y)));
    std::sort(lum.begin(), lum.end());
    const double text = lum[lum.size() * 97 / 100], behind = lum[lum.size() / 2];
    EXPECT_GE(Contrast(text, behind), 4.5) << "score " << text << " on " << behind;

    // The gear ladder is shown (its active gear's green), and none of it lies in the right
    // lane at the car's depth: right of the car, up to the road's edge, over the car's rows.
    EXPECT_GT(road.Fraction(0.0f, 0.0f, 1.0f, 1.0f, IsGearGreen), 0.0002f) << "no gear ladder";
    EXPECT_EQ(road.Fraction(0.70f, 0.50f, 0.95f, 0.76f, IsGearGreen), 0.0f)
        << "the gear ladder covers the right lane";
}

TEST(Game, ACrashShowsTheFailWindow) {
    // Shifting up four times and never steering runs into the traffic of the start lane.
    const auto folder = ScratchFolder("crash");
    const ProgramRun run = Screenshot(folder, "crash.png", 1500,
                                      std::string(kPlay) + "; 200:swipe up; 290:swipe up; 380:swipe up");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (!HasRoad(run)) GTEST_SKIP() << "this build's racing scene has no camera yet";
    EXPECT_EQ(run.Count("shown at the end: FailScreen"), 1) << run.output;
    Picture fail;
    ASSERT_TRUE(fail.Load(folder / "crash.png"));
    // The window's backdrop darkens the road, and its buttons stand out on it.
    const Rgb middle = fail.Mean(0.0f, 0.3f, 1.0f, 1.0f);
    EXPECT_LT(middle.r + middle.g + middle.b, 1.2f);
    EXPECT_GT(fail.Fraction(0.1f, 0.5f, 0.9f, 0.9f, IsSaturated), 0.08f) << "buttons";
    EXPECT_GT(fail.Fraction(0.1f, 0.05f, 0.9f, 0.5f, [](Rgb c) { return IsBright(c) || IsSaturated(c); }),
              0.02f)
        << "title and score";
}

TEST(Game, F1AndF2OpenTheDebugAndTuningPanels) {
    const std::pair<const char*, const char*> cases[] = {{"F1", "DebugPanel"}, {"F2", "TuningPanel"}};
    for (const auto& [key, panel] : cases) {
        const auto folder = ScratchFolder(std::string("panel-") + key);
        const ProgramRun closed = Screenshot(folder, "closed.png", 100);
        const ProgramRun open = Screenshot(folder, "open.png", 100, std::string("80:key ") + key);
        ASSERT_EQ(open.exitCode, 0) << open.output;
        EXPECT_EQ(closed.Count(panel), 0) << closed.output;
        // The developer buttons are hidden in a player's build; the keys still open the panels.
        EXPECT_EQ(open.Count(std::string("shown at the end: MainMenu, ") + panel + "\n"), 1) << key << "\n"
                                                                                             << open.output;
    }
}

namespace {

// A played run's sound: the game is started once to seed its player data, the switches are
// set in the store, then a run is played with its sound recorded to a WAV file, one frame step
// of sound mixed after each frame, so that frame F starts at F/60 s of the recording however
// fast (or unevenly) this machine draws.
struct RunSound {
    std::string script = "30:click PlayButton; 100:swipe up; 220:swipe up; 340:swipe up";
    int frames = 480;
    bool sfx = true;
    bool music = false;
    std::vector<std::string> extra;  // more options, for the game driver
};

Sound PlayedRun(const std::string& name, const RunSound& how, ProgramRun& run,
                const std::string& program = GameProgram()) {
    const auto folder = ScratchFolder(name);
    const ProgramRun seed = Screenshot(folder, "seed.png", 3);
    EXPECT_EQ(seed.exitCode, 0) << seed.output;
    {
        const auto store = Engine::OpenPlayerStore(folder / "data");
        store->SetInt("Music", how.music ? 1 : 0);
        store->SetInt("SFX", how.sfx ? 1 : 0);
    }
    const auto wav = folder / "run.wav";
    std::vector<std::string> args{"--data-dir",     (folder / "data").string(),
                                  "--frames",       std::to_string(how.frames),
                                  "--input-script", how.script,
                                  "--seed",         "1",
                                  "--record-sound", wav.string()};
    args.insert(args.end(), how.extra.begin(), how.extra.end());
    run = RunProgram(program, args);
    Sound sound;
    EXPECT_TRUE(sound.Load(wav)) << "no sound recorded\n" << run.output;
    // Exactly the frames' length of sound: one frame step (800 samples at 48 kHz) per frame.
    EXPECT_EQ(sound.mono.size(), static_cast<std::size_t>(how.frames) * 800u) << run.output;
    return sound;
}

Sound PlayedRun(const std::string& name, bool sfx, ProgramRun& run) {
    RunSound how;
    how.sfx = sfx;
    how.script += SoundClock::Script(how.frames, 10);
    return PlayedRun(name, how, run);
}

// Where the sound starts and goes on for half a second (a button click does not).
float SustainedOnset(const Sound& sound) {
    for (float t = 0.0f; t + 0.5f < sound.Seconds(); t += 0.05f) {
        bool sustained = true;
        for (float u = t; u < t + 0.5f && sustained; u += 0.1f) sustained = sound.Rms(u, u + 0.1f) > 0.005f;
        if (sustained) return t;
    }
    return 0.0f;
}

float MedianPitch(const Sound& sound, float from, float to) {
    std::vector<float> pitches;
    for (float t = from; t + 0.25f <= to; t += 0.05f)
        if (const float p = sound.Pitch(t, t + 0.25f, 35.0f, 300.0f); p > 0.0f) pitches.push_back(p);
    if (pitches.empty()) return 0.0f;
    std::nth_element(pitches.begin(), pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2),
                     pitches.end());
    return pitches[pitches.size() / 2];
}

}  // namespace

TEST(Game, SoundEffectsFollowTheSwitchAndTheEngineClimbsInPitchAndLoudnessWithTheSteps) {
    const auto probe = ScratchFolder("sound-probe");
    if (!HasRoad(Screenshot(probe, "probe.png", 3)))
        GTEST_SKIP() << "this build's racing scene has no camera yet";
    ProgramRun on, off;
    const Sound loud = PlayedRun("sfx-on", true, on);
    const Sound quiet = PlayedRun("sfx-off", false, off);
    ASSERT_EQ(on.exitCode, 0) << on.output;
    ASSERT_EQ(off.exitCode, 0) << off.output;
    ASSERT_GT(loud.mono.size(), static_cast<std::size_t>(loud.sampleRate * 6));
    ASSERT_GT(quiet.mono.size(), static_cast<std::size_t>(quiet.sampleRate * 6));

    // With music off: a run's engine and effects with "SFX" on, nothing at all with it off (from
    // frame 120 or 0 to frame 450: 2 s or 0 s to 7.5 s at 60 a second, wherever they were drawn).
    const SoundClock clock = SoundClock::Read(on.output);
    const SoundClock quietClock = SoundClock::Read(off.output);
    ASSERT_GE(clock.marks.size(), 2u) << on.output;
    ASSERT_GE(quietClock.marks.size(), 2u) << off.output;
    EXPECT_GT(loud.Rms(clock.SecondsAt(120), clock.SecondsAt(450)), 0.02f);
    EXPECT_LT(quiet.Rms(0.0f, quietClock.SecondsAt(450)), 0.0005f);

    // The engine loop's pitch after each shift up. The swipes come at frames 100, 220 and 340 of
    // 480, so each step holds a share of the frames from the engine's start to the last; the run's
    // marks tell where those frames are in the recording. Each step's pitch is read once its tween has
    // settled (and, for the first, after the starter's clip).
    const float start = SustainedOnset(loud);
    ASSERT_GT(start, 0.0f) << "no engine sound";
    const float startFrame = clock.FrameAt(start), endFrame = 480.0f;
    // The police starts chasing with the third step, and its siren grows: the pitch is read
    // below it.
    const Sound engine = loud.LowPassed(300.0f);
    auto at = [&](float share) { return clock.SecondsAt(startFrame + (endFrame - startFrame) * share); };
    const float first = MedianPitch(engine, at(0.21f), at(0.31f));
    const float second = MedianPitch(engine, at(0.45f), at(0.62f));
    const float third = MedianPitch(engine, at(0.80f), at(0.97f));
    ASSERT_GT(first, 0.0f) << "no engine hum after the first swipe";
    EXPECT_GT(second, first * 1.03f) << first << " Hz, then " << second << " Hz, then " << third << " Hz";
    EXPECT_GT(third, second * 1.03f);
    // And louder with every step, from below (the rumble an octave under the engine grows too).
    // (The median of tenth-of-a-second windows, so that a passing effect does not count.)
    auto medianRms = [&](float from, float to) {
        std::vector<float> levels;
        for (float t = from; t + 0.1f <= to; t += 0.1f) levels.push_back(engine.Rms(t, t + 0.1f));
        if (levels.empty()) return 0.0f;
        std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2),
                         levels.end());
        return levels[levels.size() / 2];
    };
    const float firstRms = medianRms(at(0.21f), at(0.31f));
    const float secondRms = medianRms(at(0.45f), at(0.62f));
    const float thirdRms = medianRms(at(0.80f), at(0.97f));
    EXPECT_GT(secondRms, firstRms * 1.12f) << firstRms << ", then " << secondRms << ", then " << thirdRms;
    EXPECT_GT(thirdRms, secondRms * 1.12f);
    // The output is centred on zero: no DC offset on either channel.
    EXPECT_LT(std::abs(Sound::Mean(loud.left)), 0.001f);
    EXPECT_LT(std::abs(Sound::Mean(loud.right)), 0.001f);
}

TEST(Game, TheEngineCarriesOnSmallSpeakersAndTheSirenGrowsAsThePoliceClosesIn) {
    const auto probe = ScratchFolder("siren-probe");
    if (!HasRoad(Screenshot(probe, "probe.png", 3)))
        GTEST_SKIP() << "this build's racing scene has no camera yet";
    // One upward swipe: the car drives at the first step; the police waits four seconds, then
    // closes in from its furthest gap and stays on the car's tail.
    RunSound how;
    how.script = "30:click PlayButton; 100:swipe up";
    how.frames = 490;
    ProgramRun run;
    const Sound sound = PlayedRun("siren", how, run);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The run is read in half-second windows from the engine's start to the last sound (the police ends it).
    const float start = SustainedOnset(sound);
    ASSERT_GT(start, 0.0f) << "no engine sound";
    float last = start;
    for (float t = start; t + 0.5f <= sound.Seconds(); t += 0.5f)
        if (sound.Rms(t, t + 0.5f) > 0.005f) last = t + 0.5f;
    const float nyquist = static_cast<float>(sound.sampleRate) / 2.0f;
    std::vector<double> highShares, sirenBand;
    for (float t = start; t + 0.5f <= last; t += 0.5f) {
        const double all = sound.BandPower(t, t + 0.5f, 0.0f, nyquist);
        highShares.push_back(all > 0.0 ? sound.BandPower(t, t + 0.5f, 200.0f, nyquist) / all : 0.0);
        sirenBand.push_back(sound.BandPower(t, t + 0.5f, 600.0f, 1500.0f));
    }
    ASSERT_GE(sirenBand.size(), 8u) << "the run was over after " << last - start << " s";
    auto medianOfFirstHalf = [](std::vector<double> v) {
        v.resize(v.size() / 2);
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // The engine alone (the police still waits in the first half): at least a third of its
    // energy lies above 200 Hz, where a phone's or a laptop's speaker plays.
    EXPECT_GE(medianOfFirstHalf(highShares), 1.0 / 3.0);
    // The siren's band: quiet while the police waits, and growing as it closes in, to many
    // times that on the car's tail.
    const double waiting = medianOfFirstHalf(sirenBand);
    const auto loudest = std::max_element(sirenBand.begin(), sirenBand.end());
    EXPECT_GT(*loudest, 8.0 * waiting)
        << waiting << " while the police waits, " << *loudest << " on the tail";
    ASSERT_GE(loudest - sirenBand.begin(), 2);
    EXPECT_GT(*(loudest - 1), 2.0 * waiting) << "the siren grows as the police closes in";
    EXPECT_GT(*loudest, *(loudest - 2));
    // The siren is heard to one side: its band differs between the channels on the car's tail.
    const float tail = start + 0.5f * static_cast<float>(loudest - sirenBand.begin());
    const double left = sound.BandPower(tail, tail + 0.5f, 600.0f, 1500.0f, &sound.left);
    const double right = sound.BandPower(tail, tail + 0.5f, 600.0f, 1500.0f, &sound.right);
    EXPECT_GT(std::max(left, right), 1.4 * std::min(left, right)) << "left " << left << ", right " << right;
}

TEST(Game, TheMusicStepsBackUnderTheSiren) {
    const auto probe = ScratchFolder("duck-probe");
    if (!HasRoad(Screenshot(probe, "probe.png", 3)))
        GTEST_SKIP() << "this build's racing scene has no camera yet";
    // The run of the siren test with the effects off and the music on: what is heard is the
    // music alone, lowered as the (silent) police closes in. The police waits four seconds
    // after the first swipe (frame 100), then closes in and catches the car.
    RunSound how;
    how.script = "30:click PlayButton; 100:swipe up" + SoundClock::Script(490, 10);
    how.frames = 490;
    how.sfx = false;
    how.music = true;
    ProgramRun run;
    const Sound sound = PlayedRun("duck", how, run);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const SoundClock clock = SoundClock::Read(run.output);
    ASSERT_GE(clock.marks.size(), 2u) << run.output;
    const float free = sound.Rms(clock.SecondsAt(130), clock.SecondsAt(330));
    float underSiren = 1.0f;
    for (int frame = 340; frame + 30 <= 490; frame += 10)
        underSiren = std::min(underSiren, sound.Rms(clock.SecondsAt(static_cast<float>(frame)),
                                                    clock.SecondsAt(static_cast<float>(frame + 30))));
    ASSERT_GT(free, 0.01f) << "no music";
    EXPECT_LT(underSiren, free * 0.7f)
        << free << " while the police waits, " << underSiren << " under the siren";
}

TEST(Game, EveryEffectAtOnceOverTheEngineSirenAndMusicStaysBelowFullScale) {
    const auto probe = ScratchFolder("mix-probe");
    if (!HasRoad(Screenshot(probe, "probe.png", 3)))
        GTEST_SKIP() << "this build's racing scene has no camera yet";
    // The police on the car's tail (siren at its loudest), the engine and the music playing,
    // then every effect of the table in one frame.
    RunSound how;
    how.script = "30:click PlayButton; 100:swipe up";
    how.frames = 520;
    how.music = true;
    how.extra = {"--every-sound-at", "460"};
    ProgramRun run;
    const Sound sound = PlayedRun("mix", how, run, DESKTOP_GAME_PATH);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GT(sound.Peak(), 0.2f) << "the effects did not play";
    EXPECT_LT(sound.Peak(), 0.99f);
}
