/*
 * Plays a timed burst on a ring, a set of sparks and a model. The field age drives it all: below
 * kSeconds the burst runs, at kSeconds it is idle. Play records the model's scale and resets age,
 * Update turns age into a fraction for Show, and Finish hides the images and puts the scale back.
 */
#include "widgets/UnlockBurst.h"

#include <cmath>

#include "core/Scene.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace Framework {

namespace {

// Cubic ease-out, quick at first and slow at the end: t = 0.5 already gives 1 - 0.125 = 0.875.
float EaseOut(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

}  // namespace

void UnlockBurst::Play() {
    if (Playing()) Finish();  // a second buy at once restarts from the model's own scale
    if (Engine::SceneObject* model = swell.Get()) swellScale = model->transform().localScale();
    age = 0.0f;
    if (Engine::Image* image = ring.Get()) image->object().SetActive(true);
    for (const Engine::Ref<Engine::Image>& spark : sparks)
        if (Engine::Image* image = spark.Get()) image->object().SetActive(true);
    Show(0.0f);
}

void UnlockBurst::Update() {
    if (!Playing()) return;
    age += scene().time().unscaledDeltaTime;
    if (age >= kSeconds) {
        Finish();
        return;
    }
    Show(age / kSeconds);
}

void UnlockBurst::OnDisable() {
    // The test matters: Finish writes swellScale to the model, and before any Play that is just
    // the default of 1, not the model's own scale.
    if (Playing()) Finish();
}

// The moment at `t` of its length (0 to 1).
void UnlockBurst::Show(float t) {
    const float grown = EaseOut(t);
    const float fade = 1.0f - t;
    if (Engine::Image* image = ring.Get()) {
        const float scale = 0.3f + 1.4f * grown;
        image->object().transform().SetLocalScale({scale, scale, 1.0f});
        image->color.w = fade;
    }
    for (int i = 0; i < kSparks; ++i) {
        Engine::Image* image = sparks[static_cast<std::size_t>(i)].Get();
        if (!image) continue;
        // Eight sparks sit 45 degrees apart, shifted by half a step, so the first flies at 22.5
        // degrees. The 0.7 below flattens the circle: 110 units sideways, 77 up or down.
        const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kSparks);
        const float reach = kSparkReach * grown;
        if (auto* rect = image->object().GetComponent<Engine::RectTransform>())
            rect->anchoredPosition = {std::cos(angle) * reach, std::sin(angle) * reach * 0.7f};
        const float size = 1.0f - 0.6f * t;
        image->object().transform().SetLocalScale({size, size, 1.0f});
        image->color.w = fade;
    }
    // Up to a third larger at a quarter of the moment, then back.
    if (Engine::SceneObject* model = swell.Get()) {
        // Squaring softens the return: at t = 0.625 bump is 0.5, so the factor is 1 + 0.3 * 0.25 =
        // 1.075.
        const float bump = t < 0.25f ? t / 0.25f : 1.0f - (t - 0.25f) / 0.75f;
        model->transform().SetLocalScale(swellScale * (1.0f + 0.3f * bump * bump));
    }
}

void UnlockBurst::Finish() {
    age = kSeconds;
    if (Engine::Image* image = ring.Get()) image->object().SetActive(false);
    for (const Engine::Ref<Engine::Image>& spark : sparks)
        if (Engine::Image* image = spark.Get()) image->object().SetActive(false);
    if (Engine::SceneObject* model = swell.Get()) model->transform().SetLocalScale(swellScale);
}

}  // namespace Framework
