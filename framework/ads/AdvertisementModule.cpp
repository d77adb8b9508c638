/*
 * Decides when ads are shown and applies their outcome to the game. ShowRewarded remembers the
 * reward, and the network module on the same scene object later calls back to grant it or to
 * report that the ad was not watched. Game time and audio stop while an ad covers the screen.
 */
#include "ads/AdvertisementModule.h"

#include "ads/AdNetworkModule.h"
#include "ads/AdReward.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "game/ActiveGameConfig.h"
#include "game/GameConfig.h"
#include "game/SessionRun.h"
#include "log/Console.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "services/Services.h"

namespace Framework {

void AdvertisementModule::ShowInterstitial() {
    if (run && run->AdUsedInThisTurn()) return;
    // Only a count below 0 lets an ad through. If 3 is stored after an ad, the next is held back
    // at 3, 2, 1 and 0 and allowed at -1.
    if (PlayerDataStore::Of(scene()).GetInt(PlayerDataTags::GamePlayCountToInterstitial) >= 0) return;
    Engine::Console::Error("Showing Interstitial");
    if (AdNetworkModule* adapter = GetComponent<AdNetworkModule>()) adapter->ShowInterstitialVideo();
    FollowAdCover();
    const GameConfig* config = ConfigOf(activeConfig);
    const int playsBetween = config ? config->gameplayCountBeforeInterstitial : 0;
    PlayerDataStore::Of(scene()).SetInt(PlayerDataTags::GamePlayCountToInterstitial, playsBetween);
}

void AdvertisementModule::ShowRewarded(AdReward& reward) {
    // Remembered by address, so the reward must still exist when the service answers in a later
    // frame.
    currentReward = &reward;
    Engine::Console::Error("Showing Rewarded Ad:" + reward.rewardName);
    if (!bypassRewardedAds) {
        if (AdNetworkModule* adapter = GetComponent<AdNetworkModule>()) adapter->ShowRewardedVideo();
        FollowAdCover();
        return;
    }
    Engine::Console::Error("Rewarding in progress");
    currentReward->RewardThePlayer(PlayerDataStore::Of(scene()));
}

void AdvertisementModule::Update() {
    // This has to keep running while the time scale is 0, because it notices that the ad has
    // closed and starts time again.
    FollowAdCover();
}

void AdvertisementModule::FollowAdCover() {
    const AdNetworkModule* adapter = GetComponent<AdNetworkModule>();
    const bool covering = adapter && adapter->IsAdCoveringScreen();
    // Acting only on a change keeps this from overwriting a time scale set elsewhere in every
    // frame.
    if (covering == adCoveringScreen) return;
    adCoveringScreen = covering;
    Engine::Scene& s = scene();
    s.time().timeScale = covering ? 0.0f : 1.0f;
    s.services().audioPaused = covering;
    Engine::Console::Info(covering ? "an ad covers the screen: the game stands still"
                                   : "the ad has closed: the game goes on");
}

void AdvertisementModule::RewardedAdNotWatched() {
    if (currentReward) currentReward->AdNotWatched();
}

void AdvertisementModule::RewardThePlayer() {
    if (currentReward) currentReward->RewardThePlayer(PlayerDataStore::Of(scene()));
}

}  // namespace Framework
