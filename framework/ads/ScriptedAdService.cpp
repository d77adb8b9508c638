/*
 * Records each request, then queues the answer chosen by the script fields. No load or
 * initialisation is required before a show, and the screen never counts as covered, so the game's
 * time keeps running during a scripted ad.
 */
#include "ads/ScriptedAdService.h"

namespace Framework {

void ScriptedAdService::Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementMode,
                                   AdListenerRef<AdInitializationListener> listener) {
    // Recorded before the outcome is chosen, so failed requests are listed too.
    initializations.push_back({gameId, testMode, enablePerPlacementMode});
    if (initializationFails) {
        Deliver(listener, [](AdInitializationListener& l) {
            l.OnInitializationFailed(AdInitializationError::InternalError, "scripted initialisation failure");
        });
    } else {
        Deliver(listener, [](AdInitializationListener& l) { l.OnInitializationComplete(); });
    }
}

void ScriptedAdService::Load(const std::string& adUnitId, AdListenerRef<AdLoadListener> listener) {
    loads.push_back(adUnitId);
    if (unitsFailingToLoad.count(adUnitId)) {
        // The identifier is captured by value because the call runs in a later frame, when the
        // caller's string may be gone.
        Deliver(listener, [adUnitId](AdLoadListener& l) {
            l.OnAdFailedToLoad(adUnitId, AdLoadError::NoFill, "scripted load failure");
        });
    } else {
        Deliver(listener, [adUnitId](AdLoadListener& l) { l.OnAdLoaded(adUnitId); });
    }
}

void ScriptedAdService::Show(const std::string& adUnitId, AdListenerRef<AdShowListener> listener) {
    shows.push_back(adUnitId);
    if (showFails) {
        Deliver(listener, [adUnitId](AdShowListener& l) {
            l.OnShowFailure(adUnitId, AdShowError::VideoPlayerError, "scripted show failure");
        });
        return;
    }
    // The end state is copied now, so changing the script afterwards does not alter this show.
    // Start and completion reach the listener in one call, in that order.
    Deliver(listener, [adUnitId, state = showEndsAs](AdShowListener& l) {
        l.OnShowStart(adUnitId);
        l.OnShowComplete(adUnitId, state);
    });
}

}  // namespace Framework
