// The heads-up display of a run: score, run coins, the icons pickups fly into (the magnet and
// doubler icons are also the power-ups' cool-down indicators), the gears, the first-action hint,
// the top-speed effect and the pause button.
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "hud/RunFeedback.h"
#include "render/ParticleEffect.h"
#include "scene/RacingSceneBuild.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "widgets/InputPrompt.h"

namespace Racing::Build {

using Engine::RectTransform;
using Engine::Scene;
using Engine::SceneObject;
using Engine::TextAnchor;
using Engine::Vector2;
using Engine::Vector4;

namespace {

const Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kPanel{0.05f, 0.05f, 0.1f, 0.55f};
const Vector4 kBacking{0.04f, 0.05f, 0.12f, 0.62f};

// An element anchored at one point of its parent (0..1 on each axis).
SceneObject& Element(Scene& scene, const std::string& name, SceneObject& parent, Vector2 anchor,
                     Vector2 position, Vector2 size) {
    SceneObject& object = scene.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

Engine::Text& Label(SceneObject& object, const std::string& text, float fontSize, TextAnchor alignment) {
    auto& label = object.AddComponent<Engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = kWhite;
    label.alignment = alignment;
    return label;
}

Engine::Image& Picture(SceneObject& object, const std::string& sprite, const Vector4& colour) {
    auto& image = object.AddComponent<Engine::Image>();
    image.sprite = sprite;
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

// A power-up's icon with its "Counter" dial; hidden until the power-up runs.
SceneObject& Indicator(Scene& scene, const std::string& name, SceneObject& parent, Vector2 position,
                       const std::string& sprite, const Vector4& colour) {
    SceneObject& indicator = Element(scene, name, parent, {1.0f, 1.0f}, position, {84.0f, 84.0f});
    Picture(indicator, sprite, colour);
    SceneObject& counter = Element(scene, "Counter", indicator, {0.5f, 0.5f}, {0.0f, 0.0f}, {96.0f, 96.0f});
    Engine::Image& dial = Picture(counter, "ring", {1.0f, 1.0f, 1.0f, 0.8f});
    dial.fillMethod = Engine::FillMethod::Radial360;
    indicator.SetActive(false);
    return indicator;
}

Framework::AnimatableUIElement Animated(SceneObject& object, Framework::UIAnimType type) {
    Framework::AnimatableUIElement element;
    element.rectTransform = object.GetComponent<RectTransform>();
    element.animType = type;
    return element;
}

}  // namespace

namespace {

// The parts of the display, each built under the display's window in the order they are drawn.

// The score on its dark rounded backing; the backing is what slides in.
SceneObject& BuildScore(Scene& scene, SceneObject& window, Racing::CoreGameScreen& hud) {
    // The score and the coins (icon and count together) sit on dark rounded backings, so that their light,
    // outlined text reads on a pale sky as on dark asphalt.
    SceneObject& scoreBacking =
        Element(scene, "ScoreBacking", window, {0.5f, 1.0f}, {0.0f, -70.0f}, {200.0f, 84.0f});
    Picture(scoreBacking, "", kBacking);
    SceneObject& score =
        Element(scene, "ScoreText", scoreBacking, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 84.0f});
    hud.scoreText = Label(score, "0", 56.0f, TextAnchor::MiddleCenter);

    return scoreBacking;
}

// The coin counter: its backing (what slides in), the icon and the count.
struct CoinCounter {
    SceneObject& backing;
    SceneObject& icon;
    SceneObject& count;
};

CoinCounter BuildCoinCounter(Scene& scene, SceneObject& window, Racing::CoreGameScreen& hud) {
    // The coins: room for three digits at the label's size; longer counts (up to the coin
    // balance's 99999) are drawn smaller by the display, so the counter stays on one line, clear
    // of the score.
    SceneObject& coinBacking =
        Element(scene, "CoinBacking", window, {0.0f, 1.0f}, {88.0f, -70.0f}, {150.0f, 72.0f});
    Picture(coinBacking, "", kBacking);
    SceneObject& coinIcon =
        Element(scene, "CoinIcon", coinBacking, {0.5f, 0.5f}, {-44.0f, 0.0f}, {56.0f, 56.0f});
    Picture(coinIcon, "coin", {1.0f, 0.82f, 0.1f, 1.0f});
    hud.coinIcon = coinIcon;
    SceneObject& coins =
        Element(scene, "CoinsText", coinBacking, {0.5f, 0.5f}, {28.0f, 0.0f}, {90.0f, 60.0f});
    hud.coinsText = Label(coins, "0", 40.0f, TextAnchor::MiddleLeft);

    return {coinBacking, coinIcon, coins};
}

SceneObject& BuildPauseButton(Scene& scene, SceneObject& window, Racing::CoreGameScreen& hud) {
    SceneObject& pause =
        Element(scene, "PauseButton", window, {1.0f, 1.0f}, {-64.0f, -70.0f}, {84.0f, 84.0f});
    Engine::Image& pauseImage = Picture(pause, "pause", kPanel);
    pauseImage.raycastTarget = true;
    hud.pauseButton = pause.AddComponent<Engine::Button>();
    SceneObject& pauseLabel = Element(scene, "Label", pause, {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
    Label(pauseLabel, "II", 40.0f, TextAnchor::MiddleCenter);

    return pause;
}

void BuildPowerUpIndicators(Scene& scene, SceneObject& window, Racing::CoreGameScreen& hud) {
    hud.magnetIndicator =
        Indicator(scene, "MagnetIndicator", window, {-64.0f, -180.0f}, "magnet", {0.85f, 0.15f, 0.2f, 1.0f});
    hud.doubleIndicator =
        Indicator(scene, "DoubleIndicator", window, {-64.0f, -280.0f}, "x2", {0.2f, 0.85f, 0.3f, 1.0f});
}

SceneObject& BuildGearLadder(Scene& scene, SceneObject& window, Racing::CoreGameScreen& hud) {
    // Three gears as designed; the display makes one per speed step when it opens. A small
    // ladder under the coins, on the screen's left edge above the horizon: clear of the lanes
    // at the car's depth, where traffic comes from.
    SceneObject& gears = Element(scene, "GearPanel", window, {0.0f, 1.0f}, {40.0f, -250.0f}, {56.0f, 190.0f});
    auto& column = gears.AddComponent<Engine::VerticalLayoutGroup>();
    column.spacing = 4.0f;
    column.childAlignment = TextAnchor::UpperCenter;
    for (int i = 0; i < 3; ++i) {
        SceneObject& gear = Element(scene, "Gear", gears, {0.0f, 1.0f}, {0.0f, 0.0f}, {52.0f, 32.0f});
        Picture(gear, "gear", {0.5f, 0.5f, 0.5f, 1.0f});
        SceneObject& label = Element(scene, "Label", gear, {0.5f, 0.5f}, {0.0f, 0.0f}, {52.0f, 32.0f});
        Engine::Text& text = Label(label, std::to_string(3 - i), 24.0f, TextAnchor::MiddleCenter);
        text.color = {0.5f, 0.5f, 0.5f, 1.0f};
    }
    hud.gearPanel = gears;

    return gears;
}

void BuildSwipePrompt(Scene& scene, SceneObject& window, Racing::CoreGameScreen& hud) {
    // The prompt of every run's start (the first, after a restart and after a continue), in
    // the sky above the road, clear of the car.
    SceneObject& hint =
        Element(scene, "FirstActionTutorial", window, {0.5f, 1.0f}, {0.0f, -250.0f}, {300.0f, 150.0f});
    SceneObject& arrow = Element(scene, "SwipeArrow", hint, {0.5f, 1.0f}, {0.0f, -40.0f}, {64.0f, 64.0f});
    Picture(arrow, "up", kWhite);
    SceneObject& hintText = Element(scene, "SwipeText", hint, {0.5f, 0.0f}, {0.0f, 40.0f}, {300.0f, 60.0f});
    // It names the control of the input in use: "swipe up", or the key, or the gamepad's.
    auto& prompt = hintText.AddComponent<Framework::InputPrompt>();
    prompt.label = Label(hintText, "swipe up", 46.0f, TextAnchor::MiddleCenter);
    hint.SetActive(false);
    hud.firstActionTutorial = hint;
}

void BuildTopSpeedLines(Scene& scene, SceneObject& window, Racing::CoreGameScreen& hud) {
    SceneObject& speed =
        Element(scene, "HighSpeedParticles", window, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& lines = speed.AddComponent<Engine::ParticleEffect>();
    lines.kind = Engine::ParticleKind::SpeedLines;
    lines.looping = true;
    lines.rate = 80.0f;
    speed.SetActive(false);
    hud.highSpeedParticles = speed;
}

void BuildRunFeedback(Scene& scene, SceneObject& window, Racing::CoreGameScreen& hud,
                      const CoinCounter& counter) {
    SceneObject& coins = counter.count;
    SceneObject& coinIcon = counter.icon;
    // Feedback on the run: coin pops by the counter, a sparkle on the coin icon, the police
    // meter under the score, a power-up's banner over the road, and the crash's impact frame
    // over everything.
    auto& feedback = window.AddComponent<Racing::RunFeedback>();
    for (int i = 0; i < Racing::RunFeedback::kPops; ++i) {
        SceneObject& pop = Element(scene, "CoinPop", coins, {0.5f, 0.0f}, {0.0f, 0.0f}, {90.0f, 44.0f});
        feedback.coinPops[static_cast<std::size_t>(i)] = Label(pop, "+1", 34.0f, TextAnchor::MiddleCenter);
        feedback.coinPops[static_cast<std::size_t>(i)]->color = {1.0f, 0.86f, 0.25f, 1.0f};
    }
    SceneObject& sparkle =
        Element(scene, "CoinSparkle", coinIcon, {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
    feedback.coinSparkle = Picture(sparkle, "star", {1.0f, 0.95f, 0.6f, 1.0f});
    feedback.magnetIndicator = hud.magnetIndicator;
    feedback.doubleIndicator = hud.doubleIndicator;

    SceneObject& meter =
        Element(scene, "PoliceMeter", window, {0.5f, 1.0f}, {0.0f, -140.0f}, {200.0f, 34.0f});
    Picture(meter, "", kBacking);
    SceneObject& siren = Element(scene, "PoliceIcon", meter, {0.0f, 0.5f}, {18.0f, 0.0f}, {30.0f, 30.0f});
    Picture(siren, "police", kWhite);
    SceneObject& bar = Element(scene, "PoliceMeterFill", meter, {0.5f, 0.5f}, {16.0f, 0.0f}, {150.0f, 14.0f});
    feedback.policeMeterFill = Picture(bar, "", {0.95f, 0.2f, 0.2f, 1.0f});
    feedback.policeMeter = meter;
    meter.SetActive(false);

    SceneObject& announcement =
        Element(scene, "PowerUpLabel", window, {0.5f, 0.5f}, {0.0f, 180.0f}, {520.0f, 90.0f});
    Engine::Text& banner = Label(announcement, "", 60.0f, TextAnchor::MiddleCenter);
    banner.outlineShare = 0.11f;
    feedback.powerUpLabel = banner;
    SceneObject& flash = Element(scene, "CrashFlash", window, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    flash.GetComponent<RectTransform>()->anchorMax = {1.0f, 1.0f};
    feedback.crashFlash = Picture(flash, "", {0.02f, 0.0f, 0.0f, 0.0f});
}

}  // namespace

Racing::CoreGameScreen& BuildHud(Scene& scene, SceneObject& hudCanvasRoot) {
    SceneObject& window = scene.CreateObject("CoreGameScreen", &hudCanvasRoot);
    auto& rect = window.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    auto& hud = window.AddComponent<Racing::CoreGameScreen>();

    SceneObject& scoreBacking = BuildScore(scene, window, hud);
    const CoinCounter coins = BuildCoinCounter(scene, window, hud);
    SceneObject& coinBacking = coins.backing;
    SceneObject& pause = BuildPauseButton(scene, window, hud);
    BuildPowerUpIndicators(scene, window, hud);
    SceneObject& gears = BuildGearLadder(scene, window, hud);
    BuildSwipePrompt(scene, window, hud);
    BuildTopSpeedLines(scene, window, hud);
    BuildRunFeedback(scene, window, hud, coins);

    // Element 0 enters first and leaves last: the score comes in from the top, the coins from
    // the left with the gears, the pause button from the right.
    hud.animatableUIElements = {
        Animated(scoreBacking, Framework::UIAnimType::MoveFromTopToMiddle),
        Animated(coinBacking, Framework::UIAnimType::MoveFromLeftToMiddle),
        Animated(pause, Framework::UIAnimType::MoveFromRightToMiddle),
        Animated(gears, Framework::UIAnimType::MoveFromLeftToMiddle),
    };
    window.SetActive(false);  // like every window, hidden until it is opened
    return hud;
}

}  // namespace Racing::Build
