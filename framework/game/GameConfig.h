#pragma once
#include <vector>

#include "core/Ref.h"
#include "core/SceneObject.h"
#include "tween/Ease.h"

namespace Framework {

class Avatar;

// What the framework reads of a game's configuration asset: the cars of the shop, the main
// menu's special elements, the windows' element animation and the interstitial pacing. A game
// keeps its own values beside these, in a type of its own. The values come from the asset; the
// constructor sets none of them beyond zero.
class GameConfig {
public:
    std::vector<Avatar*> avatars;  // in shop order; owned by the data catalogue
    Avatar* defaultAvatar = nullptr;
    Engine::Ref<Engine::SceneObject> specialMainMenuTemplate;
    Engine::Ref<Engine::SceneObject> specialAvatarIcon;
    float defaultDelayBetweenElements = 0.0f;
    float elementMovementTime = 0.0f;
    Engine::Ease ease = Engine::Ease::Default;
    int gameplayCountBeforeInterstitial = 0;
    bool showInterstitialIfRewardedIsShown = false;

    // The asset's own name (for example "GameConfig1"), for panels and log lines.
    std::string assetName;
};

}  // namespace Framework
