/*
 * Plays the part of an ad network with timers. Initialize and Load note a due time, Update
 * completes them once it is reached, and Show uses up a loaded unit and opens the overlay.
 * Skipping, closing or running out of time ends the show through Finish. Answers are queued
 * through Deliver, so no listener runs inside these methods.
 */
#include "ads/TestModeAdService.h"

#include <algorithm>

#include "log/Console.h"

namespace Framework {

// This is game time, which stops while the time scale is 0, so loads still pending when an ad
// freezes the game wait until it has closed.
double TestModeAdService::Now() const {
    return scene().time().time;
}

void TestModeAdService::Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementMode,
                                   AdListenerRef<AdInitializationListener> listener) {
    (void)enablePerPlacementMode;
    if (!testMode) Engine::Console::Info("The desktop advertising service shows test ads only");
    // Checked before the initialised state, so an empty identifier fails even on a service that is
    // already running.
    if (gameId.empty()) {
        Deliver(listener, [](AdInitializationListener& l) {
            l.OnInitializationFailed(AdInitializationError::InvalidArgument, "the game identifier is empty");
        });
        return;
    }
    // A repeated call is answered without a second delay.
    if (initialized_) {
        Deliver(listener, [](AdInitializationListener& l) { l.OnInitializationComplete(); });
        return;
    }
    initializing_ = true;
    initializationDue_ = Now() + initializationSeconds;
    // The answer is not queued here; the listener is kept until Update finds the delay over.
    initializationListener_ = listener;
}

void TestModeAdService::Load(const std::string& adUnitId, AdListenerRef<AdLoadListener> listener) {
    if (!initialized_) {
        Deliver(listener, [adUnitId](AdLoadListener& l) {
            l.OnAdFailedToLoad(adUnitId, AdLoadError::NotInitialized, "the service is not initialised");
        });
        return;
    }
    if (adUnitId.empty()) {
        Deliver(listener, [](AdLoadListener& l) {
            l.OnAdFailedToLoad("", AdLoadError::InvalidArgument, "the ad unit identifier is empty");
        });
        return;
    }
    // The same unit may be pending twice: both loads are answered, but the loaded set holds it
    // once, which is good for one show.
    pendingLoads_.push_back({adUnitId, listener, Now() + loadSeconds});
}

void TestModeAdService::Show(const std::string& adUnitId, AdListenerRef<AdShowListener> listener) {
    // Capturing by reference is fine here because `fail` runs only within this call. The queued
    // call takes copies, and its messages are string literals that stay valid.
    const auto fail = [&](AdShowError error, const char* message) {
        Deliver(listener,
                [adUnitId, error, message](AdShowListener& l) { l.OnShowFailure(adUnitId, error, message); });
    };
    if (!initialized_) return fail(AdShowError::NotInitialized, "the service is not initialised");
    if (overlay_.visible) return fail(AdShowError::AlreadyShowing, "another ad is showing");
    // Erasing both tests for the unit and uses it up. It comes after the other checks so that a
    // show refused because another ad is up does not cost the loaded unit.
    if (!loaded_.erase(adUnitId)) return fail(AdShowError::NotReady, "the ad unit is not loaded");
    // Starts from a fresh overlay so that the seconds and the close state of the last ad do not
    // carry over.
    overlay_ = TestAdOverlay{};
    overlay_.visible = true;
    overlay_.adUnitId = adUnitId;
    showListener_ = listener;
    Deliver(listener, [adUnitId](AdShowListener& l) { l.OnShowStart(adUnitId); });
}

void TestModeAdService::Update() {
    // Read once, so the loop that answers the due loads and the removal after it agree on which
    // ones are due.
    const double now = Now();
    if (initializing_ && now >= initializationDue_) {
        initializing_ = false;
        initialized_ = true;
        Deliver(initializationListener_, [](AdInitializationListener& l) { l.OnInitializationComplete(); });
    }
    for (const PendingLoad& load : pendingLoads_) {
        if (now < load.due) continue;
        loaded_.insert(load.adUnitId);
        Deliver(load.listener, [adUnitId = load.adUnitId](AdLoadListener& l) { l.OnAdLoaded(adUnitId); });
    }
    std::erase_if(pendingLoads_, [now](const PendingLoad& load) { return now >= load.due; });

    if (overlay_.visible) {
        // The ad's own time: the game's stands still while it shows.
        overlay_.secondsShown += scene().time().unscaledDeltaTime;
        // With adSeconds at 3 and frames of 0.5 seconds, the close control becomes available on
        // the sixth frame.
        overlay_.closeAvailable = overlay_.secondsShown >= adSeconds;
        if (overlay_.closeAvailable && closeByItself) Finish(AdShowCompletionState::Completed);
    }
}

void TestModeAdService::PressSkip() {
    if (overlay_.visible) Finish(AdShowCompletionState::Skipped);
}

void TestModeAdService::PressClose() {
    // An early press is ignored, so closing by hand cannot complete an ad before its time;
    // skipping has no such wait.
    if (overlay_.visible && overlay_.closeAvailable) Finish(AdShowCompletionState::Completed);
}

void TestModeAdService::PressAd() {
    if (!overlay_.visible) return;
    // A click is only reported; the ad stays up and its time runs on.
    Deliver(showListener_, [adUnitId = overlay_.adUnitId](AdShowListener& l) { l.OnShowClick(adUnitId); });
}

void TestModeAdService::Finish(AdShowCompletionState state) {
    // Copied first because the reset on the next line clears the identifier. The reset also
    // uncovers the screen at once, before the listener hears of the end.
    const std::string adUnitId = overlay_.adUnitId;
    overlay_ = TestAdOverlay{};
    Deliver(showListener_, [adUnitId, state](AdShowListener& l) { l.OnShowComplete(adUnitId, state); });
}

}  // namespace Framework
