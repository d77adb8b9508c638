#pragma once
#include <set>
#include <string>
#include <vector>

#include "ads/AdService.h"

namespace Framework {

// An advertising service that answers as its script says, for tests and scripted sessions:
// initialisation completes or fails, each unit loads or fails to load, and a show fails or
// starts and finishes with the scripted completion state. Every answer arrives in the next
// frame. The requests are recorded.
class ScriptedAdService : public Engine::ComponentOf<ScriptedAdService, AdService> {
public:
    // The script.
    bool initializationFails = false;
    std::set<std::string> unitsFailingToLoad;
    bool showFails = false;
    AdShowCompletionState showEndsAs = AdShowCompletionState::Completed;

    // What was asked.
    struct Initialization {
        std::string gameId;
        bool testMode = false;
        bool enablePerPlacementMode = false;
    };
    std::vector<Initialization> initializations;
    std::vector<std::string> loads;
    std::vector<std::string> shows;

    void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementMode,
                    AdListenerRef<AdInitializationListener> listener) override;
    void Load(const std::string& adUnitId, AdListenerRef<AdLoadListener> listener) override;
    void Show(const std::string& adUnitId, AdListenerRef<AdShowListener> listener) override;
};

}  // namespace Framework
