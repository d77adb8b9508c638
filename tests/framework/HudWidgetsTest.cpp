// The counting label and the progress bar that window layouts may carry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Scene.h"
#include "resources/PlayerResource.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "widgets/AmountIncreaseAnimated.h"
#include "widgets/Bar.h"

using Engine::Scene;
using Engine::SceneObject;
using Framework::AmountIncreaseAnimated;
using Framework::Bar;

namespace {

// Frame length for the counting tests; a change of text can only be seen on a frame, hence
// tolerances given in frames.
constexpr float kFrame = 1.0f / 100.0f;

// A scene with one counting label. The members depend on each other in declaration order: the
// object needs the scene, and both components need the object.
struct CountingLabel {
    Scene scene;
    SceneObject& object = scene.CreateObject("Amount");
    Engine::Text& text = object.AddComponent<Engine::Text>();
    AmountIncreaseAnimated& counter = object.AddComponent<AmountIncreaseAnimated>();

    CountingLabel() {
        // A text the counter would not produce by itself, so a count that writes nothing can be
        // recognised.
        text.text = "start";
        scene.Begin();
        scene.Tick(kFrame);  // the label is looked up before the first frame
    }

    // What the label shows after each change, with the scene time of the change.
    std::vector<std::pair<std::string, double>> Count(int from, int to, float seconds, int steps,
                                                      float runFor) {
        std::vector<std::pair<std::string, double>> shown;
        counter.StartRoutine(counter.startTextCounting(from, to, seconds, steps));
        // Read before any tick: the routine writes its first step as soon as it starts, so a real
        // count begins with that step. A count with nothing to do leaves "start" as the only
        // entry.
        shown.emplace_back(text.text, scene.time().time);
        for (int i = 0; i < static_cast<int>(runFor / kFrame); ++i) {
            scene.Tick(kFrame);
            if (text.text != shown.back().first) shown.emplace_back(text.text, scene.time().time);
        }
        return shown;
    }
};

}  // namespace

TEST(HudWidgets, CountingShowsEachStepAndNeverTheStartValue) {
    CountingLabel label;
    const auto shown = label.Count(0, 10, 1.5f, 3, 2.0f);
    ASSERT_EQ(shown.size(), 3u);
    // The step is the integer quotient 10 / 3 = 3, so the label ends at 9 and the remainder is not
    // made up. The 1.5 seconds are split over three steps, 0.5 each.
    EXPECT_EQ(shown[0].first, "3");
    EXPECT_EQ(shown[1].first, "6");
    EXPECT_EQ(shown[2].first, "9");
    EXPECT_NEAR(shown[1].second - shown[0].second, 0.5, 2 * kFrame);
    EXPECT_NEAR(shown[2].second - shown[1].second, 0.5, 2 * kFrame);
}

TEST(HudWidgets, CountingClampsItsStepsToTheDistance) {
    struct Case {
        int from, to, steps;
        std::vector<std::string> expected;
    };
    // Steps are capped at the distance so that each one moves by at least 1: from 10 to 4 is a
    // distance of 6, so 10 requested steps become 6 steps of -1. In the last case the distance is
    // 4294967295, which an int cannot hold; half of it is 2147483647, leading to -1 and then
    // 2147483646.
    const Case cases[] = {
        {10, 4, 10, {"9", "8", "7", "6", "5", "4"}},
        {0, 2, 5, {"1", "2"}},
        {5, 5, 3, {"start"}},                                    // nothing to count: the label is left alone
        {0, 10, 0, {"start"}},                                   // no steps requested
        {-2147483647 - 1, 2147483647, 2, {"-1", "2147483646"}},  // the full range does not overflow
    };
    for (const Case& c : cases) {
        // A new label for each case brings back "start" and a fresh scene clock.
        CountingLabel label;
        std::vector<std::string> texts;
        for (const auto& [text, time] : label.Count(c.from, c.to, 0.2f, c.steps, 0.5f)) texts.push_back(text);
        EXPECT_EQ(texts, c.expected) << c.from << " to " << c.to;
    }
}

TEST(HudWidgets, CountingAgainstAMaximumShowsValueSlashMaximum) {
    CountingLabel label;
    Framework::PlayerResource fuel;
    fuel.maximumAmount = 50;
    label.counter.isMaxMin = true;
    label.counter.playerResource = &fuel;
    const auto shown = label.Count(40, 44, 0.1f, 4, 0.3f);
    ASSERT_FALSE(shown.empty());
    // Four steps over a distance of 4 move by 1, so the first text is already 41; the part after
    // the slash is the resource's maximumAmount.
    EXPECT_EQ(shown.front().first, "41/50");
    EXPECT_EQ(shown.back().first, "44/50");
}

TEST(HudWidgets, BarsPlaceOrGrowTheirFill) {
    Scene scene;
    SceneObject& root = scene.CreateObject("Bar");
    auto& bar = root.AddComponent<Bar>();
    SceneObject& empty = scene.CreateObject("Empty", &root);
    SceneObject& full = scene.CreateObject("Full", &root);
    SceneObject& fill = scene.CreateObject("Fill", &root);
    bar.Empty = empty.AddComponent<Engine::RectTransform>();
    bar.Full = full.AddComponent<Engine::RectTransform>();
    auto& fillRect = fill.AddComponent<Engine::RectTransform>();
    bar.bar = fill;
    empty.transform().SetLocalPosition({-100, 5, 0});
    full.transform().SetLocalPosition({100, 5, 0});
    scene.Begin();

    // The fill is placed between the two markers by its share: -100 + 3/4 * 200 = 50. Both markers
    // have y = 5, so y stays.
    bar.updateBar(3, 4, false);
    EXPECT_EQ(fill.transform().localPosition(), Engine::Vector3(50, 5, 0));
    bar.updateBar(1, 4, true);  // a type 1 bar does not animate: the call leaves it
    EXPECT_EQ(fill.transform().localPosition(), Engine::Vector3(50, 5, 0));
    bar.updateBar(7, 0, false);  // no maximum: shown empty, nothing infinite
    EXPECT_EQ(fill.transform().localPosition(), Engine::Vector3(-100, 5, 0));

    // This type changes the fill's anchorMax instead of its position. The animation starts at
    // Empty's anchorMax and ends at half of Full's x, 0.5 * 0.8 = 0.4, with y back at the fill's
    // own 0.7.
    bar.barType = Bar::BarType::Type2;
    bar.Empty->anchorMax = {0.0f, 1.0f};
    bar.Full->anchorMax = {0.8f, 1.0f};
    fillRect.anchorMax = {0.6f, 0.7f};
    bar.updateBar(1, 2, true);
    EXPECT_EQ(fillRect.anchorMax, Engine::Vector2(0.0f, 1.0f));  // grows from empty
    // Two seconds of frames, enough for the animation to have reached its end.
    scene.RunFrames(120, 1.0f / 60.0f);
    EXPECT_NEAR(fillRect.anchorMax.x, 0.4f, 1e-5f);
    EXPECT_NEAR(fillRect.anchorMax.y, 0.7f, 1e-5f);
}
