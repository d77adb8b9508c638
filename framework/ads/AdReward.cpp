/*
 * Carries out what a rewarded ad gives, through virtual calls on the reward: one kind adds to a
 * player resource, another hands over to the run bound by BindRun.
 */
#include "ads/AdReward.h"

#include "game/SessionRun.h"
#include "log/Console.h"
#include "resources/PlayerResource.h"

namespace Framework {

void AdReward::BindRun(SessionRun* run) {
    run_ = run;
}

void AdReward::RewardThePlayer(const PlayerDataStore& /*store*/) {
    Engine::Console::Error("Rewarding The Player:" + rewardName);
}

void CommonConsumableReward::RewardThePlayer(const PlayerDataStore& store) {
    Engine::Console::Error("Reward The Player");
    // Without a resource only the log line above is left.
    if (reward) reward->UpdateResourceAmount(store, rewardCount, 0);
}

void SecondChanceReward::RewardThePlayer(const PlayerDataStore& /*store*/) {
    // Looked up again on each call, since the reference can be empty, as it is before BindRun.
    SessionRun* run = run_.Get();
    if (!run) {
        Engine::Console::Error("Second chance reward: no run controller wired to the reward");
        return;
    }
    run->SecondChance();
}

void SecondChanceReward::AdNotWatched() {
    if (SessionRun* run = run_.Get()) run->SecondChanceNotGranted();
}

}  // namespace Framework
