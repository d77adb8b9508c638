#include "debug/Diagnostics.h"

#include <cmath>

#include "animation/Animator.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "log/Console.h"
#include "ui/Text.h"

namespace Framework {

void ShowFPS::Update() {
    deltaTime += (scene().time().deltaTime - deltaTime) * 0.1f;
    if (!fpsText) return;
    // A smoothed time of 0 (a scene that starts it there and a frame of no time) shows 0, not infinity.
    const float fps = deltaTime > 0.0f ? std::ceil(1.0f / deltaTime) : 0.0f;
    fpsText->text = Engine::ToText(fps);
}

void ShowPosition::Start() {
    Engine::Console::Error(Engine::ToText(transform().position()));
}

void AnimationSpeedSetter::Start() {
    if (Engine::Animator* animator = GetComponent<Engine::Animator>()) {
        animator->speed *= animationSpeedMultiplier;
    } else {
        Engine::Console::Error("AnimationSpeedSetter on " + name() + ": no animator on this object");
    }
}

}  // namespace Framework
