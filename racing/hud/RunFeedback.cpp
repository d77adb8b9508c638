#include "hud/RunFeedback.h"

#include <algorithm>
#include <limits>

#include "core/Scene.h"
#include "core/Text.h"
#include "road/RunView.h"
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
    Show(powerUpLabel.Get(), false);
    Show(crashFlash.Get(), false);
    if (RunView* game = coreGame.Get()) lastCoins = game->GetCoinsEarnedInThisSession();
}

void RunFeedback::PopCoins(int added) {
    // Coins that follow each other (a row, the magnet's pull) swell the pop still showing into
    // one pulse with their sum, instead of stacking pops over each other.
    const std::size_t last = static_cast<std::size_t>((nextPop + kPops - 1) % kPops);
    if (Engine::Text* current = coinPops[last].Get();
        current && current->object().activeSelf() && popAge[last] < kPopSeconds) {
        popTotal = popTotal > std::numeric_limits<int>::max() - added ? std::numeric_limits<int>::max()
                                                                      : popTotal + added;
        current->text.assign(1, '+');
        current->text.append(Engine::ToText(popTotal));
        popAge[last] = 0.0f;
        sparkleAge = 0.0f;
        return;
    }
    popTotal = added;
    Engine::Text* pop = coinPops[static_cast<std::size_t>(nextPop)].Get();
    popAge[static_cast<std::size_t>(nextPop)] = 0.0f;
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
}

void RunFeedback::Update() {
    RunView* game = coreGame.Get();
    if (!game) return;
    const float dt = scene().time().deltaTime;

    // Coins counted since the last frame (a restart sets the count back: nothing pops).
    const int coins = game->GetCoinsEarnedInThisSession();
    if (coins > lastCoins) PopCoins(coins - lastCoins);
    lastCoins = coins;

    // A power-up starting: its indicator comes on. A crashed run announces nothing: a pickup
    // that was on its way when the car hit something still lands in its icon.
    const bool magnet = magnetIndicator && magnetIndicator->activeSelf();
    const bool doubler = doubleIndicator && doubleIndicator->activeSelf();
    const bool failing = game->IsFailing();
    if (magnet && !magnetShown && !failing) AnnouncePowerUp("MAGNET!", {1.0f, 0.55f, 0.5f, 1.0f});
    if (doubler && !doubleShown && !failing) AnnouncePowerUp("DOUBLE SCORE!", {0.55f, 1.0f, 0.5f, 1.0f});
    if (failing) labelAge = std::max(labelAge, kLabelSeconds);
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
    // The banner pops in from large with a little bounce, holds, then fades.
    labelAge += dt;
    const float label = labelAge / kLabelSeconds;
    Show(powerUpLabel.Get(), label < 1.0f);
    if (Engine::Text* text = powerUpLabel.Get(); text && label < 1.0f) {
        text->color.w = label < 0.7f ? 1.0f : 1.0f - (label - 0.7f) / 0.3f;
        const float pop = std::min(labelAge / kPopInSeconds, 1.0f);
        const float scale = pop < 1.0f ? 1.7f - 0.85f * pop : 1.0f;
        const float settle =
            pop < 1.0f ? 0.0f : 0.06f * std::max(0.0f, 1.0f - (labelAge - kPopInSeconds) * 6.0f);
        text->object().transform().SetLocalScale({scale + settle, scale + settle, 1.0f});
    }
    // The impact frame: the picture darkens at once and clears in a quarter of a second.
    flashAge += dt;
    if (Engine::Image* flash = crashFlash.Get()) {
        const float t = flashAge / kFlashSeconds;
        Show(flash, t < 1.0f);
        if (t < 1.0f) flash->color.w = 0.45f * (1.0f - t) * (1.0f - t);
    }

    // The police meter: hidden while the police is far, filling as it closes in.
    const float level = game->PoliceCloseness();
    if (Engine::SceneObject* meter = policeMeter.Get(); meter && meter->activeSelf() != (level > 0.0f))
        meter->SetActive(level > 0.0f);
    if (Engine::Image* fill = policeMeterFill.Get()) fill->fillAmount = level;
}

}  // namespace Racing
