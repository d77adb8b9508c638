#pragma once
#include "core/Ref.h"
#include "game/Module.h"

namespace Framework {

class ActiveGameConfig;
class AdReward;
class SessionRun;

// Decides when interstitials show, shows rewarded ads and grants their rewards.
class AdvertisementModule : public Engine::ComponentOf<AdvertisementModule, Module> {
public:
    bool bypassRewardedAds = false;
    // The run (no interstitial in a run that used an ad) and the configuration's cadence, wired
    // by the scene.
    Engine::Ref<SessionRun> run;
    Engine::Ref<ActiveGameConfig> activeConfig;

    void ShowInterstitial();
    void ShowRewarded(AdReward& reward);
    bool isRewardedAdReady() const { return rewardedAdReady; }
    void RewardedAdIsReady() { rewardedAdReady = true; }
    // The loaded rewarded ad was handed to the service to show: none is ready until the next
    // load completes.
    void RewardedAdIsUsed() { rewardedAdReady = false; }
    // The rewarded ad was skipped or failed to show: nothing is granted, the requester is told.
    void RewardedAdNotWatched();
    void RewardThePlayer();

    // While an ad covers the screen the game stands still: the scene's time scale is 0 (no
    // physics, no game time; gameplay input is not read) and the front end holds the sound.
    // Followed every frame and at once after each show request.
    bool IsAdCoveringScreen() const { return adCoveringScreen; }
    void Update() override;

private:
    void FollowAdCover();

    AdReward* currentReward = nullptr;
    bool adCoveringScreen = false;
    bool rewardedAdReady = false;
};

}  // namespace Framework
