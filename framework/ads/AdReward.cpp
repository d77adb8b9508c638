#include "ads/AdReward.h"

#include "core/Scene.h"
#include "log/Console.h"
#include "resources/PlayerResource.h"
#include "session/CoreGame.h"
#include "session/GameController.h"

namespace Vantorel::Common {

void AdReward::RewardThePlayer() {
    Engine::Console::Error("Rewarding The Player:" + rewardName);
}

void CommonConsumableReward::RewardThePlayer() {
    Engine::Console::Error("Reward The Player");
    if (reward) reward->UpdateResourceAmount(rewardCount, 0);
}

void SecondChanceReward::RewardThePlayer() {
    Engine::SceneObject* object = scene_ ? scene_->Find("GameController") : nullptr;
    GameController* controller = object ? object->GetComponent<GameController>() : nullptr;
    if (!controller || !controller->coreGame) {
        Engine::Console::Error("Second chance reward: no game controller with a run controller in the scene");
        return;
    }
    controller->coreGame->SecondChance();
}

void SecondChanceReward::AdNotWatched() {
    Engine::SceneObject* object = scene_ ? scene_->Find("GameController") : nullptr;
    GameController* controller = object ? object->GetComponent<GameController>() : nullptr;
    if (!controller || !controller->coreGame) return;
    controller->coreGame->SecondChanceNotGranted();
}

}  // namespace Vantorel::Common
