/*
 * Turns changes in a run's state into short animations by comparing each frame with values kept
 * from the last. Update first looks for new coins, power-ups and a crash, which set an age back to
 * zero; then it advances the ages and derives position, scale and opacity from them. The sparkle,
 * label and flash ages start at 99 seconds, past their durations, so nothing plays before its
 * event. The police meter has no age and follows the distance directly.
 */
#include "hud/RunFeedback.h"

#include <algorithm>

#include "core/Scene.h"
#include "core/Text.h"
#include "run/RacingCoreGame.h"
#include "run/RunSounds.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace Racing {

namespace {

// Update asks for the same state frame after frame, so the call is made only on a change. A null
// component is ignored.
void Show(Engine::Component* component, bool shown) {
    if (component && component->object().activeSelf() != shown) component->object().SetActive(shown);
}

Engine::RectTransform* RectOf(Engine::Component& component) {
    return component.object().GetComponent<Engine::RectTransform>();
}

}  // namespace

void RunFeedback::Start() {
    for (auto& pop : coinPops) Show(pop.Get(), false);
    Show(coinSparkle.Get(), false);
    Show(powerUpBurst.Get(), false);
    Show(powerUpLabel.Get(), false);
    Show(crashFlash.Get(), false);
    // Coins counted before this point are taken as seen and do not pop.
    if (RacingCoreGame* game = coreGame.Get()) lastCoins = game->GetCoinsEarnedInThisSession();
}

void RunFeedback::PopCoins(int added) {
    Engine::Text* pop = coinPops[static_cast<std::size_t>(nextPop)].Get();
    popAge[static_cast<std::size_t>(nextPop)] = 0.0f;
    // The index wraps from 3 to 0, so a fifth gain within 0.7 seconds takes over the oldest pop
    // and restarts it.
    nextPop = (nextPop + 1) % kPops;
    if (pop) {
        pop->text.assign(1, '+');
        pop->text.append(Engine::ToText(added));
        Show(pop, true);
    }
    sparkleAge = 0.0f;
}

void RunFeedback::AnnouncePowerUp(const char* text, const Engine::Vector4& colour) {
    labelAge = 0.0f;
    if (Engine::Text* label = powerUpLabel.Get()) {
        label->text = text;
        label->color = colour;
    }
    // The opacity is kept, because Update sets it from the label's age.
    if (Engine::Image* burst = powerUpBurst.Get())
        burst->color = {colour.x, colour.y, colour.z, burst->color.w};
}

void RunFeedback::Update() {
    RacingCoreGame* game = coreGame.Get();
    if (!game) return;
    const float dt = scene().time().deltaTime;

    // Coins counted since the last frame (a restart sets the count back: nothing pops).
    const int coins = game->GetCoinsEarnedInThisSession();
    if (coins > lastCoins) PopCoins(coins - lastCoins);
    lastCoins = coins;

    // A power-up starting: its indicator comes on.
    const bool magnet = magnetIndicator && magnetIndicator->activeSelf();
    const bool doubler = doubleIndicator && doubleIndicator->activeSelf();
    // Only the change from off to on counts, so an indicator that stays on brings no second label.
    // If both come on in one frame, the later call replaces the first label.
    if (magnet && !magnetShown) AnnouncePowerUp("MAGNET!", {1.0f, 0.35f, 0.4f, 1.0f});
    if (doubler && !doubleShown) AnnouncePowerUp("DOUBLE SCORE!", {0.35f, 1.0f, 0.45f, 1.0f});
    magnetShown = magnet;
    doubleShown = doubler;

    // A crash: the run waits out its end.
    if (game->IsFailing() && !crashed) flashAge = 0.0f;
    crashed = game->IsFailing();

    // The pops rise and fade.
    for (int i = 0; i < kPops; ++i) {
        Engine::Text* pop = coinPops[static_cast<std::size_t>(i)].Get();
        float& age = popAge[static_cast<std::size_t>(i)];
        if (!pop || !pop->object().activeSelf()) continue;
        age += dt;
        const float t = std::min(age / kPopSeconds, 1.0f);
        // Halfway, at an age of 0.35, t is 0.5: y is -20 and the opacity 0.75, so most of the
        // fading falls in the second half.
        if (Engine::RectTransform* rect = RectOf(*pop)) rect->anchoredPosition.y = -40.0f * t;
        pop->color.w = 1.0f - t * t;
        if (t >= 1.0f) Show(pop, false);
    }
    if (Engine::Image* sparkle = coinSparkle.Get()) {
        sparkleAge += dt;
        const float t = sparkleAge / kPopSeconds;
        Show(sparkle, t < 1.0f);
        if (t < 1.0f) {
            const float scale = 0.6f + 0.9f * t;
            sparkle->object().transform().SetLocalScale({scale, scale, 1.0f});
            sparkle->color.w = 1.0f - t;
        }
    }
    // The power-up's burst grows and fades behind its label, which holds, then fades.
    labelAge += dt;
    // The label holds for 0.84 of its 1.2 seconds, then fades; at a share of 0.85 its opacity is
    // 0.5. The burst is gone at 0.5, and at 0.25 its scale is 1 and its opacity 0.425.
    const float label = labelAge / kLabelSeconds;
    Show(powerUpLabel.Get(), label < 1.0f);
    Show(powerUpBurst.Get(), label < 0.5f);
    if (Engine::Text* text = powerUpLabel.Get(); text && label < 1.0f)
        text->color.w = label < 0.7f ? 1.0f : 1.0f - (label - 0.7f) / 0.3f;
    if (Engine::Image* burst = powerUpBurst.Get(); burst && label < 0.5f) {
        const float scale = 0.3f + 2.8f * label;
        burst->object().transform().SetLocalScale({scale, scale, 1.0f});
        burst->color.w = 0.85f * (1.0f - label * 2.0f);
    }
    // The crash flash: white at once, fading out.
    flashAge += dt;
    if (Engine::Image* flash = crashFlash.Get()) {
        const float t = flashAge / kFlashSeconds;
        Show(flash, t < 1.0f);
        // Squaring makes the flash drop fast at first: halfway through, the opacity is about 0.21.
        if (t < 1.0f) flash->color.w = 0.85f * (1.0f - t) * (1.0f - t);
    }

    // The police meter: hidden while the police is far, filling as it closes in.
    Engine::SceneObject* police = game->parts.policeVehicle.Get();
    Engine::SceneObject* car = game->parts.avatar.Get();
    // Stays zero without a chase, which both hides the meter and empties its bar.
    float level = 0.0f;
    if (police && car && game->Police().IsChasing())
        level = RunSounds::SirenLevel(police->transform().position().x - car->transform().position().x,
                                      game->Cfg().maxPoliceDistance);
    if (Engine::SceneObject* meter = policeMeter.Get(); meter && meter->activeSelf() != (level > 0.0f))
        meter->SetActive(level > 0.0f);
    if (Engine::Image* fill = policeMeterFill.Get()) fill->fillAmount = level;
}

}  // namespace Racing
