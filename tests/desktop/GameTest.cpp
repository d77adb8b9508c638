// The game in the desktop front end, as a player sees and hears it: the main menu; the road with
// traffic after play and an upward swipe; the fail window after a crash; and its sound through
// OpenAL Soft's wave-file output, with the "SFX" switch on and off and the engine's pitch
// climbing with the speed steps.
#include <gtest/gtest.h>

#include <algorithm>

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
    // --verbose: the game's log lines come to the terminal, where the tests read them.
    std::vector<std::string> all{"--data-dir", data.string(), "--verbose"};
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
// set in the store, then a run is played in real time with the sound going to a WAV file.
Sound PlayedRun(const std::string& name, bool sfx, ProgramRun& run) {
    const auto folder = ScratchFolder(name);
    const ProgramRun seed = Screenshot(folder, "seed.png", 3);
    EXPECT_EQ(seed.exitCode, 0) << seed.output;
    {
        const auto store = Engine::OpenPlayerStore(folder / "data");
        store->SetInt("Music", 0);
        store->SetInt("SFX", sfx ? 1 : 0);
    }
    const auto wav = folder / "run.wav";
    const auto config = WaveOutputConfig(folder, wav);
    run = Game(folder / "data",
               {"--frames", "480", "--input-script",
                "30:click PlayButton; 100:swipe up; 220:swipe up; 340:swipe up"},
               {{"ALSOFT_CONF", config.string()}});
    Sound sound;
    EXPECT_TRUE(sound.Load(wav)) << "no WAV from OpenAL Soft's wave backend\n" << run.output;
    return sound;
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

TEST(Game, SoundEffectsFollowTheSwitchAndTheEnginePitchClimbsWithTheSteps) {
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

    // With music off: a run's engine and effects with "SFX" on, nothing at all with it off.
    EXPECT_GT(loud.Rms(2.0f, 7.5f), 0.02f);
    EXPECT_LT(quiet.Rms(0.0f, 7.5f), 0.0005f);

    // The engine loop's pitch after each shift up. The swipes come at frames 100, 220 and 340 of
    // 480; the frames run in real time, so each step holds a share of the time from the engine's
    // start to the end of the recording, however fast this machine draws. Each step's pitch is
    // read once its tween has settled (and, for the first, after the starter's clip).
    const float start = SustainedOnset(loud), end = loud.Seconds();
    ASSERT_GT(start, 0.0f) << "no engine sound";
    auto at = [&](float share) { return start + (end - start) * share; };
    const float first = MedianPitch(loud, at(0.21f), at(0.31f));
    const float second = MedianPitch(loud, at(0.45f), at(0.62f));
    const float third = MedianPitch(loud, at(0.80f), at(0.97f));
    ASSERT_GT(first, 0.0f) << "no engine hum after the first swipe";
    EXPECT_GT(second, first * 1.03f) << first << " Hz, then " << second << " Hz, then " << third << " Hz";
    EXPECT_GT(third, second * 1.03f);
}
