#include "ads/AdNetworkModule.h"

#include "ads/AdSettings.h"
#include "ads/AdvertisementModule.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "log/Console.h"
#include "services/Services.h"

namespace Framework {

// Only stores the values. A later call does not change the chosen unit identifiers, and the game
// identifier and modes reach the service at the next InitializeAds.
void AdNetworkModule::ApplySettings(const AdSettings& settings) {
    _androidGameId = settings.androidGameId;
    _iOsGameId = settings.iOSGameId;
    _androidRewardedAdUnitID = settings.androidRewardedAdUnitId;
    _iOSRewardedAdUnitId = settings.iOSRewardedAdUnitId;
    _androidInterstitialAdUnitID = settings.androidInterstitialAdUnitId;
    _iOSInterstitialAdUnitId = settings.iOSInterstitialAdUnitId;
    _testMode = settings.testMode;
    _enablePerPlacementMode = settings.enablePerPlacementMode;
}

bool AdNetworkModule::RunsOnIPhone() const {
    return scene().services().platform == Engine::PlatformKind::IPhone;
}

// Looks the service up on first use and keeps it. Without one it logs an error and returns null,
// and the callers then skip their request.
AdService* AdNetworkModule::Service() {
    if (!adService) adService = GetComponent<AdService>();
    if (!adService) Engine::Console::Error("AdNetworkModule on " + name() + ": no advertising service");
    return adService.Get();
}

bool AdNetworkModule::IsAdCoveringScreen() const {
    // Does its own lookup instead of calling Service(), so asking repeatedly neither logs an error
    // nor changes the module.
    const AdService* service = adService ? adService.Get() : GetComponent<AdService>();
    return service && service->IsCoveringScreen();
}

// Lines for the debug panel go out on the console, which the panel hears; the console log
// itself receives them only when asked, at error level when `error` is set.
void AdNetworkModule::WriteToDebug(std::string_view text, bool error, bool writeToConsole) {
    Engine::Console::Write(error ? Engine::LogLevel::Error : Engine::LogLevel::Info, text,
                           writeToConsole ? Engine::LogTarget::ConsoleAndPanel : Engine::LogTarget::Panel);
}

void AdNetworkModule::Awake() {
    // A reference set beforehand wins over the component on the same object.
    if (!advertisementModule) advertisementModule = GetComponent<AdvertisementModule>();
    InitializeAds();
    // Chosen before the service can report that it is initialised (its answers come later).
    _adUnitIdRewarded = RunsOnIPhone() ? _iOSRewardedAdUnitId : _androidRewardedAdUnitID;
    _adUnitIdInterstitial = RunsOnIPhone() ? _iOSInterstitialAdUnitId : _androidInterstitialAdUnitID;
}

void AdNetworkModule::InitializeAds() {
    _gameId = RunsOnIPhone() ? _iOsGameId : _androidGameId;
    if (AdService* service = Service())
        service->Initialize(_gameId, _testMode, _enablePerPlacementMode, *this);
}

void AdNetworkModule::LoadRewardedAd() {
    WriteToDebug("Loading Ad: " + _adUnitIdRewarded, true, true);
    // Passes the module as load listener; the result comes back through OnAdLoaded or
    // OnAdFailedToLoad.
    if (AdService* service = Service()) service->Load(_adUnitIdRewarded, *this);
}

void AdNetworkModule::LoadInterstitialAd() {
    WriteToDebug("Loading Ad: " + _adUnitIdInterstitial, true, true);
    if (AdService* service = Service()) service->Load(_adUnitIdInterstitial, *this);
}

void AdNetworkModule::ShowRewardedVideo() {
    WriteToDebug("Showing Rewarded Ad", false, false);
    // The loaded ad is used up by this show, whatever its end.
    if (AdvertisementModule* module = advertisementModule.Get()) module->RewardedAdIsUsed();
    // The module is told before the service is asked, so a show that fails at once still finds the
    // ad marked as used.
    if (AdService* service = Service()) service->Show(_adUnitIdRewarded, *this);
}

void AdNetworkModule::ShowInterstitialVideo() {
    WriteToDebug("Showing Interstitial Ad", false, false);
    if (AdService* service = Service()) service->Show(_adUnitIdInterstitial, *this);
}

void AdNetworkModule::OnInitializationComplete() {
    Engine::Console::Info("Advertising initialization complete.");
    WriteToDebug("Advertising initialization complete.", false, false);
    // The first loads wait for this callback, because the service has to be initialised before it
    // can take them.
    LoadRewardedAd();
    LoadInterstitialAd();
}

void AdNetworkModule::OnInitializationFailed(AdInitializationError error, const std::string& message) {
    const std::string line =
        std::string("Advertising initialization failed: ") + ToText(error) + " - " + message;
    Engine::Console::Info(line);
    WriteToDebug(line, false, false);
}

void AdNetworkModule::OnAdLoaded(const std::string& adUnitId) {
    WriteToDebug("Ad Loaded: " + adUnitId, false, false);
    // Both units report here, but only the rewarded one is passed on; an interstitial load ends in
    // the debug line.
    if (adUnitId == _adUnitIdRewarded)
        if (AdvertisementModule* module = advertisementModule.Get()) module->RewardedAdIsReady();
}

void AdNetworkModule::OnAdFailedToLoad(const std::string& adUnitId, AdLoadError error,
                                       const std::string& message) {
    WriteToDebug("Error loading Ad Unit " + adUnitId + ": " + ToText(error) + " - " + message, false, false);
}

void AdNetworkModule::OnShowFailure(const std::string& adUnitId, AdShowError error,
                                    const std::string& message) {
    WriteToDebug("Error showing Ad Unit " + adUnitId + ": " + ToText(error) + " - " + message, false, false);
    // A failed show counts as not watched, so the requester gets an answer in this case too.
    if (adUnitId == _adUnitIdRewarded) RewardedAdNotWatched();
}

// A rewarded ad that was not watched to its end: a new one is loaded for the next request, and
// the ad module tells the requester that nothing was granted.
void AdNetworkModule::RewardedAdNotWatched() {
    LoadRewardedAd();
    if (AdvertisementModule* module = advertisementModule.Get()) module->RewardedAdNotWatched();
}

// Starts and clicks play no part in the cycle; the reward depends on the completion state alone.
void AdNetworkModule::OnShowStart(const std::string&) {}

void AdNetworkModule::OnShowClick(const std::string&) {}

void AdNetworkModule::OnShowComplete(const std::string& adUnitId, AdShowCompletionState state) {
    if (state != AdShowCompletionState::Completed) {
        // The shown ad is used up either way: without a new load every later show is refused.
        if (adUnitId == _adUnitIdRewarded)
            RewardedAdNotWatched();
        else
            LoadInterstitialAd();
        return;
    }
    if (adUnitId == _adUnitIdRewarded) {
        WriteToDebug("Rewarded Ad Completed", false, false);
        if (AdvertisementModule* module = advertisementModule.Get()) module->RewardThePlayer();
        LoadRewardedAd();
    } else {
        LoadInterstitialAd();
    }
}

}  // namespace Framework
