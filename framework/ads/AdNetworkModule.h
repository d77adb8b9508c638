#pragma once
#include <string>
#include <string_view>

#include "ads/AdService.h"
#include "core/Component.h"
#include "core/Ref.h"

namespace Framework {

class AdvertisementModule;
struct AdSettings;

// The only code that talks to the advertising service. It initialises the service with the
// running platform's game identifier, keeps one rewarded and one interstitial unit loaded,
// shows them when the ad module asks, and reports two things back to the ad module: that a
// rewarded ad is loaded, and that one was watched to the end. Everything else goes to the logs.
// It lives on the same scene object as the ad module.
class AdNetworkModule : public Engine::ComponentOf<AdNetworkModule>,
                        public AdInitializationListener,
                        public AdLoadListener,
                        public AdShowListener {
public:
    // Scene references: the module to report to, and the service (found on this scene object
    // when not set).
    Engine::Ref<AdvertisementModule> advertisementModule;
    Engine::Ref<AdService> adService;

    // Sets the identifiers per platform and the modes, as the scene does from "Data/AdSettings".
    void ApplySettings(const AdSettings& settings);

    void InitializeAds();
    void LoadRewardedAd();
    void LoadInterstitialAd();
    virtual void ShowRewardedVideo();
    virtual void ShowInterstitialVideo();

    // Whether the service's ad covers the screen now.
    bool IsAdCoveringScreen() const;

    // The identifiers chosen for the running platform.
    const std::string& GameId() const { return _gameId; }
    const std::string& RewardedAdUnitId() const { return _adUnitIdRewarded; }
    const std::string& InterstitialAdUnitId() const { return _adUnitIdInterstitial; }

    void Awake() override;

    void OnInitializationComplete() override;
    void OnInitializationFailed(AdInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, AdLoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message) override;
    void OnShowStart(const std::string& adUnitId) override;
    void OnShowClick(const std::string& adUnitId) override;
    void OnShowComplete(const std::string& adUnitId, AdShowCompletionState state) override;

private:
    bool RunsOnIPhone() const;
    AdService* Service();
    void RewardedAdNotWatched();
    void WriteToDebug(std::string_view text, bool error, bool writeToConsole);

    std::string _androidRewardedAdUnitID;
    std::string _iOSRewardedAdUnitId;
    std::string _androidInterstitialAdUnitID;
    std::string _iOSInterstitialAdUnitId;
    std::string _adUnitIdRewarded;
    std::string _adUnitIdInterstitial;
    std::string _androidGameId;
    std::string _iOsGameId;
    bool _testMode = true;
    bool _enablePerPlacementMode = true;
    std::string _gameId;
};

}  // namespace Framework
