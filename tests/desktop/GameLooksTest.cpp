// How the game's models read on the screen: the shop's cars by their outlines, the speed
// lines around the demo's car, a crash that never whitens the screen, soft shadow edges at high
// quality; and the frame-rate line every windowed run of frames prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "support/DesktopTestSupport.h"

using namespace DesktopTest;

namespace {

const std::string& GameProgram() {
    static const std::string program = [] {
        const ProgramRun help = RunProgram(RACER_PATH, {"--help"});
        return help.Count("--screenshot") > 0 ? std::string(RACER_PATH) : std::string(DESKTOP_GAME_PATH);
    }();
    return program;
}

// A car's outline in its slot of the shop: the pixels that are not the entry's blue, inside
// their own bounding box, resampled to a fixed grid so that outlines compare by shape.
struct Silhouette {
    static constexpr int kW = 48, kH = 24;
    std::array<bool, kW * kH> cells{};
    int pixels = 0;
};

bool IsEntryBlue(Rgb c) {
    return c.b > 0.6f && c.b > c.r + 0.3f;
}

Silhouette SilhouetteIn(const Picture& picture, float x0, float y0, float x1, float y1) {
    Silhouette s;
    const int px0 = static_cast<int>(x0 * picture.width), px1 = static_cast<int>(x1 * picture.width);
    const int py0 = static_cast<int>(y0 * picture.height), py1 = static_cast<int>(y1 * picture.height);
    int bx0 = px1, by0 = py1, bx1 = px0, by1 = py0;
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x)
            if (!IsEntryBlue(picture.At(x, y))) {
                ++s.pixels;
                bx0 = std::min(bx0, x), bx1 = std::max(bx1, x);
                by0 = std::min(by0, y), by1 = std::max(by1, y);
            }
    if (s.pixels == 0) return s;
    for (int cy = 0; cy < Silhouette::kH; ++cy)
        for (int cx = 0; cx < Silhouette::kW; ++cx) {
            const int x = bx0 + (bx1 - bx0) * cx / (Silhouette::kW - 1);
            const int y = by0 + (by1 - by0) * cy / (Silhouette::kH - 1);
            s.cells[static_cast<std::size_t>(cy * Silhouette::kW + cx)] = !IsEntryBlue(picture.At(x, y));
        }
    return s;
}

// The share of cells where two outlines disagree, of the cells either covers.
float Difference(const Silhouette& a, const Silhouette& b) {
    int either = 0, one = 0;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        either += (a.cells[i] || b.cells[i]) ? 1 : 0;
        one += (a.cells[i] != b.cells[i]) ? 1 : 0;
    }
    return either > 0 ? static_cast<float>(one) / static_cast<float>(either) : 0.0f;
}

}  // namespace

TEST(GameLooks, EachCarOfTheShopHasItsOwnSilhouette) {
    const auto folder = ScratchFolder("shop-silhouettes");
    const ProgramRun run =
        RunProgram(GameProgram(),
                   {"--data-dir", (folder / "data").string(), "--screenshot", (folder / "shop.png").string(),
                    "--frames", "120", "--input-script", "40:click CarsButton"},
                   {{"ALSOFT_DRIVERS", "null"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture shop;
    ASSERT_TRUE(shop.Load(folder / "shop.png"));
    // The four entries, one below the other, each with its car in the slot on its left.
    const float bands[4][2] = {{0.18f, 0.315f}, {0.33f, 0.465f}, {0.485f, 0.62f}, {0.635f, 0.77f}};
    std::array<Silhouette, 4> cars;
    for (int i = 0; i < 4; ++i) {
        cars[static_cast<std::size_t>(i)] = SilhouetteIn(shop, 0.1f, bands[i][0], 0.48f, bands[i][1]);
        EXPECT_GT(cars[static_cast<std::size_t>(i)].pixels, 800) << "car " << i << " is drawn";
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(Difference(cars[static_cast<std::size_t>(i)], cars[static_cast<std::size_t>(j)]), 0.12f)
                << "cars " << i << " and " << j << " look alike";
}

TEST(GameLooks, SpeedLinesPassBesideTheCarNeverOverIt) {
    const auto folder = ScratchFolder("speed-lines");
    const ProgramRun run =
        RunProgram(DESKTOP_DEMO_PATH, {"--screenshot", (folder / "demo.png").string(), "--frames", "45"},
                   {{"ALSOFT_DRIVERS", "null"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture demo;
    ASSERT_TRUE(demo.Load(folder / "demo.png"));
    // The player's red car in the lower half; the demo's speed lines are a pale cyan.
    auto isPaint = [](Rgb c) { return c.r > 0.45f && c.g < 0.25f && c.b < 0.25f; };
    auto isStreak = [](Rgb c) { return c.g > c.r + 0.08f && std::abs(c.g - c.b) < 0.08f && c.g > 0.45f; };
    int x0 = demo.width, y0 = demo.height, x1 = 0, y1 = 0;
    for (int y = demo.height / 2; y < demo.height; ++y)
        for (int x = 0; x < demo.width; ++x)
            if (isPaint(demo.At(x, y)))
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    ASSERT_LT(x0, x1) << "the car is on the screen";
    int inside = 0, outside = 0;
    for (int y = demo.height / 3; y < demo.height; ++y)
        for (int x = 0; x < demo.width; ++x) {
            if (!isStreak(demo.At(x, y))) continue;
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                ++inside;
            else
                ++outside;
        }
    EXPECT_LE(inside, 4) << "streak pixels over the car's rectangle " << x0 << "," << y0 << " - " << x1 << ","
                         << y1;
    EXPECT_GT(outside, 40) << "streaks around it";
}

// The frame a seeded run shows at `frames` of a script that drives into the first traffic.
Picture CrashRunFrame(const std::filesystem::path& folder, int frames) {
    const auto png = folder / ("frame" + std::to_string(frames) + ".png");
    const ProgramRun run =
        RunProgram(GameProgram(),
                   {"--data-dir", (folder / ("data" + std::to_string(frames))).string(), "--quality", "low",
                    "--window", "270x480", "--screenshot", png.string(), "--frames", std::to_string(frames),
                    "--input-script", "30:click PlayButton; 110:swipe up; 200:swipe up; 290:swipe up"},
                   {{"ALSOFT_DRIVERS", "null"}});
    Picture picture;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(picture.Load(png)) << run.output;
    return picture;
}

float MeanBrightness(const Picture& picture) {
    const Rgb mean = picture.Mean(0.0f, 0.0f, 1.0f, 1.0f);
    return 255.0f * (0.3f * mean.r + 0.59f * mean.g + 0.11f * mean.b);
}

TEST(GameLooks, ACrashNeverTurnsTheScreenWhite) {
    // The run hits a car at about frame 431; the frames of its impact stay as bright as the road
    // before it (the flash is where the cars meet, the rest of the picture darkens for a moment).
    const auto folder = ScratchFolder("crash-brightness");
    const float before = MeanBrightness(CrashRunFrame(folder, 420));
    ASSERT_GT(before, 40.0f);
    for (int frame : {433, 437, 444}) {
        const float during = MeanBrightness(CrashRunFrame(folder, frame));
        EXPECT_LT(during, before + 12.0f) << "frame " << frame << " against " << before;
        EXPECT_GT(during, before * 0.5f) << "frame " << frame << " against " << before;
    }
}

TEST(GameLooks, ALandscapeWindowShowsOneRoadWithTheDisplayInItsCorners) {
    // 1280 x 720: the menus' portrait column is 405 pixels wide in the middle; the road around
    // it is the same camera's, so the road's left edge runs as one straight line across the
    // column's border, and the display's coin counter and pause button sit in the corners. One
    // seeded road, so that the traffic on it is the same at every run.
    const auto folder = ScratchFolder("landscape");
    const auto png = folder / "road.png";
    const ProgramRun run =
        RunProgram(GameProgram(),
                   {"--data-dir", (folder / "data").string(), "--seed", "1", "--quality", "low", "--window",
                    "1280x720", "--screenshot", png.string(), "--frames", "200", "--input-script",
                    "30:click PlayButton; 110:swipe up"},
                   {{"ALSOFT_DRIVERS", "null"}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture road;
    ASSERT_TRUE(road.Load(png));
    ASSERT_EQ(road.width, 1280);
    const int columnLeft = (road.width - road.height * 540 / 960) / 2;
    // Where the grey asphalt starts on each row (after the kerb and the edge line).
    std::vector<std::pair<float, float>> edge;  // y, x
    for (int y = road.height * 36 / 100; y < road.height * 72 / 100; y += 4)
        for (int x = 0; x + 8 < road.width / 2; ++x) {
            bool run8 = true;
            for (int k = 0; k < 8 && run8; ++k) run8 = IsGreyRoad(road.At(x + k, y));
            if (run8) {
                if (x > 0) edge.emplace_back(static_cast<float>(y), static_cast<float>(x));
                break;
            }
        }
    ASSERT_GE(edge.size(), 30u);
    // A straight line through them (least squares, then again without the stragglers).
    auto fit = [](const std::vector<std::pair<float, float>>& points) {
        double sy = 0, sx = 0, syy = 0, sxy = 0;
        for (const auto& [y, x] : points) sy += y, sx += x, syy += y * y, sxy += x * y;
        const double n = static_cast<double>(points.size());
        const double slope = (n * sxy - sy * sx) / (n * syy - sy * sy);
        return std::pair<double, double>(slope, (sx - slope * sy) / n);
    };
    auto [slope, offset] = fit(edge);
    std::vector<std::pair<float, float>> near;
    for (const auto& point : edge)
        if (std::abs(point.second - (slope * point.first + offset)) < 12.0) near.push_back(point);
    std::tie(slope, offset) = fit(near);
    int inside = 0, outside = 0, onLine = 0;
    for (const auto& [y, x] : edge) {
        if (std::abs(x - (slope * y + offset)) > 3.0) continue;
        ++onLine;
        (x < static_cast<float>(columnLeft) ? outside : inside) += 1;
    }
    EXPECT_GE(onLine * 10, static_cast<int>(edge.size()) * 8)
        << onLine << " of " << edge.size() << " on the line";
    EXPECT_GE(inside, 5) << "edge points inside the column";
    EXPECT_GE(outside, 5) << "edge points outside it";
    // The coin counter at the top left, the pause button at the top right: no longer open sky.
    auto notSky = [](Rgb c) { return !IsBluishSky(c); };
    EXPECT_GT(road.Fraction(0.0f, 0.0f, 0.1f, 0.1f, notSky), 0.3f) << "the coins in the top left corner";
    EXPECT_GT(road.Fraction(0.9f, 0.0f, 1.0f, 0.1f, notSky), 0.1f)
        << "the pause button in the top right corner";
}

// How sharply the shadow left of the player's car ends on the road, row by row at `quality`:
// the steepest step of the brightness (smoothed over three pixels) in the stretch of road left
// of the car's paint, as a share of that stretch's range; the median over the rows with a shadow.
float ShadowEdgeSteepness(const std::filesystem::path& folder, const std::string& quality) {
    const auto png = folder / (quality + ".png");
    const ProgramRun run =
        RunProgram(GameProgram(),
                   {"--data-dir", (folder / ("data-" + quality)).string(), "--quality", quality, "--window",
                    "540x960", "--seed", "1", "--screenshot", png.string(), "--frames", "380",
                    "--input-script", "30:click PlayButton; 110:swipe up; 200:swipe up; 290:swipe up"},
                   {{"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Picture road;
    if (!road.Load(png)) return 0.0f;
    auto isPaint = [](Rgb c) { return c.r > 0.45f && c.g < 0.25f && c.b < 0.25f; };
    auto luma = [&](int x, int y) {
        const Rgb c = road.At(x, y);
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    };
    std::vector<float> steepness;
    for (int y = road.height * 55 / 100; y < road.height * 75 / 100; ++y) {
        int paint = -1;
        for (int x = 0; x < road.width && paint < 0; ++x)
            if (isPaint(road.At(x, y))) paint = x;
        if (paint < 80) continue;
        std::vector<float> smooth;
        for (int x = paint - 72; x < paint - 4; ++x)
            smooth.push_back((luma(x - 1, y) + luma(x, y) + luma(x + 1, y)) / 3.0f);
        const auto [low, high] = std::minmax_element(smooth.begin(), smooth.end());
        if (*high - *low < 0.08f) continue;  // no shadow in this row
        float steepest = 0.0f;
        for (std::size_t i = 1; i + 1 < smooth.size(); ++i)
            steepest = std::max(steepest, std::abs(smooth[i + 1] - smooth[i - 1]) * 0.5f);
        steepness.push_back(steepest / (*high - *low));
    }
    EXPECT_GE(steepness.size(), 20u) << quality << ": rows with the car's shadow beside it";
    if (steepness.empty()) return 0.0f;
    std::nth_element(steepness.begin(), steepness.begin() + steepness.size() / 2, steepness.end());
    return steepness[steepness.size() / 2];
}

TEST(GameLooks, HighQualityShadowsHaveSoftEdgesAndMediumOnesHard) {
    const auto folder = ScratchFolder("shadow-edges");
    const float medium = ShadowEdgeSteepness(folder, "medium");
    const float high = ShadowEdgeSteepness(folder, "high");
    EXPECT_GT(medium, 0.12f) << "a hard edge: most of the step within a few pixels";
    EXPECT_LT(high, medium * 0.7f) << "high " << high << " against medium " << medium;
}

TEST(GameLooks, EveryWindowedRunOfFramesPrintsItsFrameRate) {
    // The visible autopilot keeps the game's log quiet; the line comes all the same.
    const auto folder = ScratchFolder("frame-rate-line");
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--autopilot"}, std::vector<std::string>{"--quality", "low"}}) {
        std::vector<std::string> args{"--data-dir", (folder / "data").string(), "--frames", "20"};
        args.insert(args.end(), mode.begin(), mode.end());
        const ProgramRun run = RunProgram(GameProgram(), args, {{"ALSOFT_DRIVERS", "null"}});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.Count("20 frames, "), 1) << run.output;
        EXPECT_EQ(run.Count(" frames per second, "), 1) << run.output;
        EXPECT_EQ(run.Count(" ms CPU per frame"), 1) << run.output;
    }
}
