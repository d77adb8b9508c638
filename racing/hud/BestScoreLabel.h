#pragma once
#include "core/Component.h"
#include "core/Ref.h"

namespace Engine {
class Text;
}

namespace Framework {
class PlayerDataModule;
}

namespace Racing {

// The player's best score on a label ("BEST 261"), read from the player data whenever the label
// comes into view (the best score changes only during a run, when the menu is away); empty
// until there is one.
class BestScoreLabel : public Engine::ComponentOf<BestScoreLabel> {
public:
    Engine::Ref<Framework::PlayerDataModule> playerData;
    Engine::Ref<Engine::Text> label;

    void OnEnable() override;
};

}  // namespace Racing
