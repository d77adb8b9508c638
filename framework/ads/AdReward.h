#pragma once
#include <string>

#include "core/Ref.h"

namespace Framework {

class SessionRun;
class PlayerDataStore;
class PlayerResource;

// What a watched rewarded ad gives (a data asset).
class AdReward {
public:
    virtual ~AdReward() = default;

    std::string rewardName;
    PlayerResource* reward = nullptr;  // owned by the resource catalogue
    int rewardCount = 0;
    // The data asset's own name.
    std::string assetName;

    // Logs "Rewarding The Player:<rewardName>" and gives nothing. `store` is the game's player store.
    virtual void RewardThePlayer(const PlayerDataStore& store);
    // The ad asked for this reward was skipped or could not be shown: nothing is given; a
    // reward whose request left its screen gives the player the way back.
    virtual void AdNotWatched() {}

    // The run a reward acts on (set when the scene wires the designer data).
    void BindRun(SessionRun* run);

protected:
    Engine::Ref<SessionRun> run_;
};

// Adds `rewardCount` of the `reward` resource.
class CommonConsumableReward : public AdReward {
public:
    void RewardThePlayer(const PlayerDataStore& store) override;
};

// Continues the failed run through the run controller's second chance.
class SecondChanceReward : public AdReward {
public:
    void RewardThePlayer(const PlayerDataStore& store) override;
    // The fail screen comes back (the run stays failed, the continue is offered again).
    void AdNotWatched() override;
};

}  // namespace Framework
