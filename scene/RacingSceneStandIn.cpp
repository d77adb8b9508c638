// Stand-in for the racing part of the scene until the racing scene lands: a plain run
// controller, a display with its score and coin labels, and the four car visuals the avatar
// assets name.
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "scene/RacingScene.h"
#include "scene/UiFactory.h"
#include "shell/CoreGame.h"
#include "ui/CoreGameScreen.h"

namespace Vantorel::Scenes {

// Makes the run object, then its display, then one template per car. Run and display are tied by
// plain pointers: parts.hud and coreGame->coreGameScreen name the same screen. The returned parts
// point at components that live on scene objects.
RacingSceneParts BuildRacingScene(Engine::Scene& scene, Engine::SceneObject& hudCanvasRoot,
                                  TemplateRegistry& templates) {
    RacingSceneParts parts;
    Engine::SceneObject& run = scene.CreateObject("CoreGame");
    run.SetTag("CoreGame");
    parts.coreGame = &run.AddComponent<Common::CoreGame>();
    parts.coreGame->currentAvatarVisualRoot = scene.CreateObject("CurrentAvatarVisualRoot", &run);

    auto& hud = MakeWindow<Common::CoreGameScreen>(hudCanvasRoot, "CoreGameScreen");
    hud.scoreText = MakeLabel(hud.object(), "ScoreText", "0", {0.0f, 420.0f}, {300.0f, 60.0f}, 40.0f);
    hud.coinsText = MakeLabel(hud.object(), "CoinsText", "0", {180.0f, 420.0f}, {140.0f, 50.0f}, 30.0f);
    // Both labels must be assigned before this, since their pointers are followed to reach the
    // objects to animate.
    AddElement(hud, hud.scoreText->object(), Common::UIAnimType::MoveFromTopToMiddle);
    AddElement(hud, hud.coinsText->object(), Common::UIAnimType::MoveFromRightToMiddle);
    parts.hud = &hud;
    parts.coreGame->coreGameScreen = &hud;

    const struct {
        const char* name;
        Engine::Vector4 color;
    } cars[] = {{"CarVisual_Sedan", {0.85f, 0.1f, 0.1f, 1.0f}},
                {"CarVisual_Coupe", {0.1f, 0.35f, 0.9f, 1.0f}},
                {"CarVisual_Pickup", {0.15f, 0.7f, 0.25f, 1.0f}},
                {"CarVisual_Sports", {0.95f, 0.8f, 0.1f, 1.0f}}};
    // The cars share one body size and differ in name and color. Each is a template, not an object
    // of the run, and is registered under the same string that names it, so changing a name in the
    // table changes the key it is looked up by.
    for (const auto& car : cars) {
        Engine::SceneObject& visual = scene.CreateTemplate(car.name);
        auto& body = visual.AddComponent<Engine::MeshRenderer>();
        body.size = {4.0f, 1.2f, 2.0f};
        body.color = car.color;
        templates.Add(car.name, visual);
    }
    return parts;
}

}  // namespace Vantorel::Scenes
