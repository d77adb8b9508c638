#pragma once
#include "session/Module.h"

namespace Vantorel::Common {

class AdReward;

// Decides when interstitials show, shows rewarded ads and grants their rewards.
class AdvertisementModule : public Engine::ComponentOf<AdvertisementModule, Module> {
public:
    bool bypassRewardedAds = false;

    void ShowInterstitial();
    void ShowRewarded(AdReward& reward);
    bool isRewardedAdReady() const { return rewardedAdReady; }
    void RewardedAdIsReady() { rewardedAdReady = true; }
    void RewardThePlayer();

private:
    AdReward* currentReward = nullptr;
    bool rewardedAdReady = false;
};

}  // namespace Vantorel::Common
