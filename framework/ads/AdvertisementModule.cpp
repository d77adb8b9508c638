#include "ads/AdvertisementModule.h"

#include "ads/AdNetworkModule.h"
#include "ads/AdReward.h"
#include "core/SceneObject.h"
#include "log/Console.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "session/CoreGame.h"
#include "session/GameConfig.h"
#include "session/GameController.h"

namespace Vantorel::Common {

void AdvertisementModule::ShowInterstitial() {
    if (gameController && gameController->coreGame && gameController->coreGame->isAdUsedInThisTurn) return;
    if (PlayerDataStore::GetInt(PlayerDataTags::GamePlayCountToInterstitial) >= 0) return;
    Engine::Console::Error("Showing Interstitial");
    if (AdNetworkModule* adapter = GetComponent<AdNetworkModule>()) adapter->ShowInterstitialVideo();
    const int playsBetween = gameController && gameController->activeGameConfig
                                 ? gameController->activeGameConfig->gameplayCountBeforeInterstitial
                                 : 0;
    PlayerDataStore::SetInt(PlayerDataTags::GamePlayCountToInterstitial, playsBetween);
}

void AdvertisementModule::ShowRewarded(AdReward& reward) {
    currentReward = &reward;
    Engine::Console::Error("Showing Rewarded Ad:" + reward.rewardName);
    if (!bypassRewardedAds) {
        if (AdNetworkModule* adapter = GetComponent<AdNetworkModule>()) adapter->ShowRewardedVideo();
        return;
    }
    Engine::Console::Error("Rewarding in progress");
    currentReward->RewardThePlayer();
}

void AdvertisementModule::RewardThePlayer() {
    if (currentReward) currentReward->RewardThePlayer();
}

}  // namespace Vantorel::Common
