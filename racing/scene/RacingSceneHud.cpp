// The heads-up display of a run: score, run coins, the icons pickups fly into (the magnet and
// doubler icons are also the power-ups' cool-down indicators), the gears, the first-action hint,
// the top-speed effect and the pause button.
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "render/ParticleEffect.h"
#include "scene/RacingSceneBuild.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace Vantorel::Scenes::Racing {

using Engine::RectTransform;
using Engine::Scene;
using Engine::SceneObject;
using Engine::TextAnchor;
using Engine::Vector2;
using Engine::Vector4;

namespace {

const Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kPanel{0.05f, 0.05f, 0.1f, 0.55f};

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

Common::AnimatableUIElement Animated(SceneObject& object, Common::UIAnimType type) {
    Common::AnimatableUIElement element;
    element.rectTransform = object.GetComponent<RectTransform>();
    element.animType = type;
    return element;
}

}  // namespace

Common::CoreGameScreen& BuildHud(Scene& scene, SceneObject& hudCanvasRoot) {
    SceneObject& window = scene.CreateObject("CoreGameScreen", &hudCanvasRoot);
    auto& rect = window.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    auto& hud = window.AddComponent<Common::CoreGameScreen>();

    SceneObject& score = Element(scene, "ScoreText", window, {0.5f, 1.0f}, {0.0f, -70.0f}, {420.0f, 90.0f});
    hud.scoreText = Label(score, "0", 56.0f, TextAnchor::MiddleCenter);

    SceneObject& coinIcon = Element(scene, "CoinIcon", window, {0.0f, 1.0f}, {60.0f, -70.0f}, {60.0f, 60.0f});
    Picture(coinIcon, "coin", {1.0f, 0.82f, 0.1f, 1.0f});
    hud.coinIcon = coinIcon;
    SceneObject& coins = Element(scene, "CoinsText", window, {0.0f, 1.0f}, {190.0f, -70.0f}, {180.0f, 60.0f});
    hud.coinsText = Label(coins, "0", 40.0f, TextAnchor::MiddleLeft);

    SceneObject& pause =
        Element(scene, "PauseButton", window, {1.0f, 1.0f}, {-64.0f, -70.0f}, {84.0f, 84.0f});
    Engine::Image& pauseImage = Picture(pause, "pause", kPanel);
    pauseImage.raycastTarget = true;
    pause.AddComponent<Engine::Button>();
    SceneObject& pauseLabel = Element(scene, "Label", pause, {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
    Label(pauseLabel, "II", 40.0f, TextAnchor::MiddleCenter);

    hud.magnetIndicator =
        Indicator(scene, "MagnetIndicator", window, {-64.0f, -180.0f}, "magnet", {0.85f, 0.15f, 0.2f, 1.0f});
    hud.doubleIndicator =
        Indicator(scene, "DoubleIndicator", window, {-64.0f, -280.0f}, "x2", {0.2f, 0.85f, 0.3f, 1.0f});

    // Three gears as designed; the display makes one per speed step when it opens.
    SceneObject& gears = Element(scene, "GearPanel", window, {1.0f, 0.5f}, {-56.0f, -40.0f}, {84.0f, 360.0f});
    auto& column = gears.AddComponent<Engine::VerticalLayoutGroup>();
    column.spacing = 8.0f;
    column.childAlignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < 3; ++i) {
        SceneObject& gear = Element(scene, "Gear", gears, {0.0f, 1.0f}, {0.0f, 0.0f}, {72.0f, 56.0f});
        Picture(gear, "gear", {0.5f, 0.5f, 0.5f, 1.0f});
        SceneObject& label = Element(scene, "Label", gear, {0.5f, 0.5f}, {0.0f, 0.0f}, {72.0f, 56.0f});
        Engine::Text& text = Label(label, std::to_string(3 - i), 34.0f, TextAnchor::MiddleCenter);
        text.color = {0.5f, 0.5f, 0.5f, 1.0f};
    }
    hud.gearPanel = gears;

    SceneObject& hint =
        Element(scene, "FirstActionTutorial", window, {0.5f, 0.35f}, {0.0f, 0.0f}, {520.0f, 120.0f});
    Label(hint, "Swipe up to drive", 44.0f, TextAnchor::MiddleCenter);
    hint.SetActive(false);
    hud.firstActionTutorial = hint;

    SceneObject& speed =
        Element(scene, "HighSpeedParticles", window, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& lines = speed.AddComponent<Engine::ParticleEffect>();
    lines.kind = Engine::ParticleKind::SpeedLines;
    lines.looping = true;
    lines.rate = 80.0f;
    speed.SetActive(false);
    hud.highSpeedParticles = speed;

    // Element 0 enters first and leaves last: the score comes in from the top, the coins from
    // the left, the pause button and the gears from the right.
    hud.animatableUIElements = {
        Animated(score, Common::UIAnimType::MoveFromTopToMiddle),
        Animated(coinIcon, Common::UIAnimType::MoveFromLeftToMiddle),
        Animated(coins, Common::UIAnimType::MoveFromLeftToMiddle),
        Animated(pause, Common::UIAnimType::MoveFromRightToMiddle),
        Animated(gears, Common::UIAnimType::MoveFromRightToMiddle),
    };
    window.SetActive(false);  // like every window, hidden until it is opened
    return hud;
}

}  // namespace Vantorel::Scenes::Racing
