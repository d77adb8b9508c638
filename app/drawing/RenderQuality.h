#pragma once
// How much the renderer spends on a frame, and the choice of it from measured frame times. No
// GL here: the program's options and the tests include it.
#include <optional>
#include <string>
#include <string_view>

namespace Drawing {

enum class QualityLevel { Low = 0, Medium = 1, High = 2 };

// What a level costs: the share of the window's width and height the world is drawn at (then
// scaled up smoothly; the UI is always drawn at the window's own size), the sun's shadow map
// (0: none), the lookups per shaded pixel into it, the edge smoothing and the share of
// particles drawn; with `surfaceDetail` the road and grass take a second, coarser layer of
// grain and shiny surfaces the sun's highlight.
struct QualitySettings {
    float renderScale = 1.0f;
    int shadowSize = 0;
    int shadowTaps = 0;  // 1 (one filtered lookup: hard edges) or 12 (a disc of them: soft edges)
    enum class Smoothing { None, PostFilter, Multisample } smoothing = Smoothing::None;
    float effects = 1.0f;  // 0..1 of the particles and glows
    bool surfaceDetail = true;
};

QualitySettings SettingsOf(QualityLevel level);
std::string_view NameOf(QualityLevel level);
// "low", "medium" or "high" (any case); empty for anything else.
std::optional<QualityLevel> ParseQuality(std::string_view text);

// Chooses the level from the time frames take to update and draw (before any wait for the
// display): it starts in the middle, steps up once if the first measuring window leaves most of
// the frame budget unused, and steps down while a window's frames take more than their share
// of the budget. Once it has stepped down it never steps up again, so the picture does not
// flicker between levels; frames just after a change are not measured (the driver warms up).
// Within a run (SetInRun) the level changes at most once: a further step the frames ask for
// waits until the run has ended, so a run is never seen at three levels.
//
// At low, the lowest level, it goes on to hold the frame time with the drawing scale: a window
// of frames over the budget draws the world smaller by a step (down to kLowestScale, well below
// low's own two thirds), and a window with room to spare draws it larger again, up to low's own
// scale. The UI is drawn at the window's size whatever the scale.
class QualityGovernor {
public:
    // A fixed level when `fixed` is set, else automatic for frames of `targetFrameSeconds`.
    QualityGovernor(std::optional<QualityLevel> fixed, double targetFrameSeconds);

    QualityLevel level() const { return level_; }
    bool automatic() const { return automatic_; }
    // The share of the window's width and height the world is drawn at now.
    float drawScale() const { return drawScale_; }
    // What the renderer spends now: the level's settings at the current drawing scale.
    QualitySettings settings() const;
    // Counts one frame's busy time; true when the level changed (the drawing scale may change
    // without it: compare drawScale()).
    bool AddFrame(double busySeconds);
    // Whether a run is being played now. True when the end of a run let a step wait for it
    // take place (the level changed).
    bool SetInRun(bool inRun);
    bool inRun() const { return inRun_; }
    // The mean busy time of the last full measuring window (0 before one).
    double lastWindowMean() const { return lastMean_; }

    static constexpr int kSettleFrames = 10;
    static constexpr int kWindowFrames = 30;
    static constexpr double kBudgetShare = 0.85;   // above it, a step down
    static constexpr double kHeadroomShare = 0.4;  // below it, before any step down, a step up
    static constexpr float kLowestScale = 0.4f;
    static constexpr float kScaleStep = 0.88f;    // each step draws this share of the last
    static constexpr double kScaleUpShare = 0.6;  // at low, below it the scale grows a step

private:
    QualityLevel level_;
    bool automatic_;
    double budget_;
    int settle_ = kSettleFrames;
    int counted_ = 0;
    double sum_ = 0.0;
    double lastMean_ = 0.0;
    bool lowered_ = false;
    float drawScale_ = 1.0f;
    bool inRun_ = false;
    bool changedInRun_ = false;
    bool stepDownWaits_ = false;  // asked for within a run that had changed the level already

    void ChangeLevel(QualityLevel level);
};

}  // namespace Drawing
