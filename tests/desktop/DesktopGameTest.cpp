// The game behaving like a desktop game: its screens fit windows of any size, a run pauses when
// the window loses the focus, and the Quit button and the window's close button end the program
// with status 0 and the player data saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "store/PlayerStore.h"
#include "support/DesktopTestSupport.h"

using namespace DesktopTest;

namespace {

// `seeded`: the same road at every run of a test (a window seeds afresh otherwise).
ProgramRun Racer(const std::filesystem::path& data, const std::vector<std::string>& args,
                 bool seeded = true) {
    std::vector<std::string> all{"--data-dir", data.string(), "--verbose"};
    if (seeded) all.insert(all.end(), {"--seed", "1"});
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(RACER_PATH, all, {{"ALSOFT_DRIVERS", "null"}});
}

struct Box {
    std::string kind, name;
    // The element's own rectangle comes first, then the four numbers that follow the clip word in
    // the log line.
    float x0, y0, x1, y1, cx0, cy0, cx1, cy1;
};

// The "desktop: layout FILE: ..." lines of one shot.
std::vector<Box> LayoutOf(const ProgramRun& run, const std::string& file) {
    std::vector<Box> boxes;
    std::istringstream lines(run.output);
    const std::string prefix = "desktop: layout " + file + ": ";
    for (std::string line; std::getline(lines, line);) {
        // The prefix is looked for anywhere in the line, so text that stands before it does no
        // harm.
        const auto at = line.find(prefix);
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at + prefix.size()));
        Box b;
        std::string clip;
        // Text such as "button PlayButton 10 20 110 70 clip 0 0 540 960" fills all ten fields; the
        // word between the two rectangles is read and dropped. A line that lacks a field, or has a
        // word where a number belongs, fails the chain and gives no box.
        if (words >> b.kind >> b.name >> b.x0 >> b.y0 >> b.x1 >> b.y1 >> clip >> b.cx0 >> b.cy0 >> b.cx1 >>
            b.cy1)
            boxes.push_back(b);
    }
    return boxes;
}

}  // namespace

TEST(DesktopGame, TheMenuAndTheSettingsFitEveryWindowSize) {
    struct Size {
        int width, height;
    };
    for (const Size size :
         {Size{360, 640}, Size{540, 960}, Size{720, 1280}, Size{1080, 1920}, Size{1280, 720}}) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        const auto folder = ScratchFolder("fit-" + name);
        const std::string menu = (folder / "menu.png").string(),
                          settings = (folder / "settings.png").string();
        // One run takes both pictures: the menu at frame 75, then a click at 80 and 68 frames for
        // the settings to appear before the shot at 148, just inside the run's 150 frames.
        const ProgramRun run =
            Racer(folder / "data",
                  {"--window", name, "--screenshot", (folder / "last.png").string(), "--frames", "150",
                   "--input-script", "75:shot " + menu + "; 80:click SettingsButton; 148:shot " + settings});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const std::string& shot : {menu, settings}) {
            SCOPED_TRACE(name + " " + shot);
            Picture picture;
            ASSERT_TRUE(picture.Load(shot));
            EXPECT_EQ(picture.width, size.width);
            EXPECT_EQ(picture.height, size.height);
            const std::vector<Box> boxes = LayoutOf(run, shot);
            int buttons = 0;
            for (const Box& b : boxes) {
                // Half a pixel of slack on each side lets an edge that falls between pixels pass.
                EXPECT_TRUE(b.x0 >= -0.5f && b.y0 >= -0.5f && b.x1 <= size.width + 0.5f &&
                            b.y1 <= size.height + 0.5f)
                    << b.kind << " " << b.name << " " << b.x0 << " " << b.y0 << " " << b.x1 << " " << b.y1;
                if (b.kind != "button") continue;
                ++buttons;
                for (const Box& other : boxes) {
                    // The box itself is left out by address, not by name, so two buttons that
                    // share a name are still compared.
                    if (other.kind != "button" || &other == &b) continue;
                    // The length shared along each axis: spans 0 to 100 and 90 to 200 share 100 -
                    // 90 = 10, touching spans 0, and spans apart give a negative number. Boxes
                    // overlap only when both lengths are positive, here by more than half a pixel.
                    const float w = std::min(b.x1, other.x1) - std::max(b.x0, other.x0);
                    const float h = std::min(b.y1, other.y1) - std::max(b.y0, other.y0);
                    EXPECT_FALSE(w > 0.5f && h > 0.5f) << b.name << " overlaps " << other.name;
                }
            }
            // Without this count the loops above would pass on an empty list, for instance if the
            // layout lines changed their form.
            EXPECT_GE(buttons, 3) << run.output;
        }
    }
}

TEST(DesktopGame, LosingTheFocusPausesTheRun) {
    const auto folder = ScratchFolder("focus");
    // The focus goes at frame 150, in the middle of the run, and is back at 170, which leaves 70
    // frames in which a run that resumed by itself would show.
    const ProgramRun run =
        Racer(folder / "data",
              {"--screenshot", (folder / "paused.png").string(), "--frames", "240", "--input-script",
               "30:click PlayButton; 110:swipe up; 150:window focus-lost; 170:window focus-gained"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The focus came back, but only the player's press continues the run.
    EXPECT_EQ(run.Count("desktop: shown at the end: PauseScreen"), 1) << run.output;
}

TEST(DesktopGame, QuitAndClosingTheWindowEndWithStatusZeroAndTheDataSaved) {
    const std::pair<const char*, const char*> ways[] = {
        {"quit-button", "40:click QuitButton; 80:click QuitConfirmButton"},
        {"close-window", "40:window close"}};
    for (const auto& [name, script] : ways) {
        SCOPED_TRACE(name);
        const auto folder = ScratchFolder(name);
        // Without an end of its own the run would go on for 100000 frames.
        const ProgramRun run = Racer(folder / "data", {"--frames", "100000", "--input-script", script});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const auto store = Engine::OpenPlayerStore(folder / "data");
        EXPECT_EQ(store->GetInt("SessionCount"), 1);
        EXPECT_EQ(store->GetInt("FirstPlay"), 0);
    }
}

// F12 saves the frame as a PNG in the pictures folder (made when missing) and tells the player
// where; the quality button is followed by the window at once.
TEST(DesktopGame, F12SavesAScreenshotToThePicturesFolderAndSaysWhere) {
    const auto folder = ScratchFolder("f12");
    const std::filesystem::path pictures = folder / "Pictures" / "Racer";
    const ProgramRun run =
        RunProgram(RACER_PATH,
                   {"--data-dir", (folder / "data").string(), "--verbose", "--seed", "1", "--screenshot",
                    (folder / "last.png").string(), "--frames", "140", "--input-script",
                    "40:key F12; 60:click SettingsButton; 110:click QualityButton; 120:click QualityButton; "
                    "130:click QualityButton"},
                   {{"ALSOFT_DRIVERS", "null"}, {"XDG_PICTURES_DIR", pictures.string()}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << run.output;
    EXPECT_EQ(saved[0].extension(), ".png");
    Picture picture;
    EXPECT_TRUE(picture.Load(saved[0]));
    EXPECT_EQ(run.Count("desktop: Screenshot saved to " + saved[0].string()), 1) << run.output;
    // AUTO, then LOW, MEDIUM and HIGH: the window draws at high from the third press.
    EXPECT_EQ(run.Count("desktop: quality high"), 1) << run.output;
    EXPECT_EQ(run.Count("desktop: drawn at quality high"), 1) << run.output;
}

TEST(DesktopGame, AVirtualGamepadDrivesARunFromTheMenu) {
    const auto folder = ScratchFolder("gamepad");
    // Plugged in at the menu; the focus starts on PLAY, moves up to CARS and back; A presses
    // PLAY; the d-pad's up is the first swipe, the stick steers; Start pauses.
    const ProgramRun run = Racer(
        folder / "data", {"--screenshot", (folder / "last.png").string(), "--frames", "300", "--input-script",
                          "10:pad connect; 80:pad dpad-up; 90:pad dpad-down; 100:pad a; 190:pad dpad-up; "
                          "230:pad stick-left; 270:pad start"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Count("desktop: gamepad connected"), 1) << run.output;
    // The d-pad's up at frame 80 puts the focus here and its down at 90 takes it back, so the A at
    // 100 has to land on PLAY.
    EXPECT_EQ(run.Count("desktop: gamepad focus on CarsButton"), 1) << run.output;
    EXPECT_EQ(run.Count("desktop: gamepad pressed PlayButton"), 1) << run.output;
    EXPECT_EQ(run.Count("started the game"), 1) << run.output;
    EXPECT_EQ(run.Count("desktop: shown at the end: PauseScreen"), 1) << run.output;
}

TEST(DesktopGame, TheWindowSizeIsRememberedForTheNextStart) {
    const auto folder = ScratchFolder("remembered");
    const ProgramRun first = Racer(folder / "data", {"--window", "600x800", "--frames", "3"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto shot = folder / "second.png";
    // The second start shares the data folder but gets no --window, so a picture of 600x800 can
    // only come from the size that the first run stored there.
    const ProgramRun second =
        Racer(folder / "data", {"--frames", "3", "--input-script", "1:shot " + shot.string()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    Picture picture;
    ASSERT_TRUE(picture.Load(shot));
    EXPECT_EQ(picture.width, 600);
    EXPECT_EQ(picture.height, 800);
}

// Every launch without --seed plays its own road and logs the seed that replays it; --seed
// gives that seed.
TEST(DesktopGame, EachLaunchSeedsItsOwnRoadUnlessASeedIsGiven) {
    const auto seedOf = [](const ProgramRun& run) {
        const std::string marker = "random seed ";
        const auto at = run.output.find(marker);
        if (at == std::string::npos) return std::string("none");
        const auto start = at + marker.size();
        return run.output.substr(start, run.output.find(' ', start) - start);
    };
    std::vector<std::string> seeds;
    for (const char* name : {"seed-a", "seed-b"}) {
        const ProgramRun run = Racer(ScratchFolder(name) / "data", {"--frames", "5"}, false);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        seeds.push_back(seedOf(run));
        EXPECT_NE(seeds.back(), "none") << run.output;
    }
    EXPECT_NE(seeds[0], seeds[1]);
    const ProgramRun given =
        Racer(ScratchFolder("seed-given") / "data", {"--frames", "5", "--seed", "42"}, false);
    ASSERT_EQ(given.exitCode, 0) << given.output;
    EXPECT_EQ(seedOf(given), "42") << given.output;
}
