#pragma once
#include <set>
#include <string>
#include <vector>

#include "ads/AdService.h"

namespace Framework {

// What a shown test ad puts on the screen, for the front end to draw: a full-screen "test ad"
// with a skip control at once and a close control once the ad has run its time.
struct TestAdOverlay {
    bool visible = false;
    std::string adUnitId;
    std::string caption = "test ad";
    float secondsShown = 0.0f;
    bool closeAvailable = false;
};

// The desktop's advertising service: the service's test mode, without a network. Initialising
// and loading complete after short delays; showing a loaded unit covers the screen with a test
// ad; skipping it finishes the show as skipped, closing it (once available) as completed. A
// shown unit must be loaded again before it can be shown again.
class TestModeAdService : public Engine::ComponentOf<TestModeAdService, AdService> {
public:
    float initializationSeconds = 0.5f;
    float loadSeconds = 0.5f;
    float adSeconds = 3.0f;      // how long an ad runs before it can be closed
    bool closeByItself = false;  // headless runs: close (completed) as soon as the ad has run its time

    void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementMode,
                    AdListenerRef<AdInitializationListener> listener) override;
    void Load(const std::string& adUnitId, AdListenerRef<AdLoadListener> listener) override;
    void Show(const std::string& adUnitId, AdListenerRef<AdShowListener> listener) override;

    bool IsCoveringScreen() const override { return overlay_.visible; }
    const TestAdOverlay& overlay() const { return overlay_; }
    bool IsInitialized() const { return initialized_; }
    bool IsLoaded(const std::string& adUnitId) const { return loaded_.count(adUnitId) > 0; }

    // The overlay's controls.
    void PressSkip();
    void PressClose();
    void PressAd();

    void Update() override;

private:
    struct PendingLoad {
        std::string adUnitId;
        AdListenerRef<AdLoadListener> listener;
        double due = 0.0;
    };

    void Finish(AdShowCompletionState state);
    double Now() const;

    bool initializing_ = false;
    bool initialized_ = false;
    double initializationDue_ = 0.0;
    AdListenerRef<AdInitializationListener> initializationListener_;
    std::vector<PendingLoad> pendingLoads_;
    std::set<std::string> loaded_;
    TestAdOverlay overlay_;
    AdListenerRef<AdShowListener> showListener_;
};

}  // namespace Framework
