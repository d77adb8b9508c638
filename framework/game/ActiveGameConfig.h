#pragma once
#include "core/Component.h"
#include "core/Ref.h"

namespace Framework {

class GameConfig;

// The configuration in force, on the start-up object: start-up loads it, the tuning panel and a
// scripted session may replace it, and every reader takes it at the moment of use, so a change
// reaches the windows, the modules and the run at once.
class ActiveGameConfig : public Engine::ComponentOf<ActiveGameConfig> {
public:
    GameConfig* Get() const { return config; }
    void Change(GameConfig* gameConfig) { config = gameConfig; }

private:
    GameConfig* config = nullptr;  // a data asset, owned by the designer data
};

// The configuration behind a wired reference: none when nothing is wired or it has gone.
inline GameConfig* ConfigOf(const Engine::Ref<ActiveGameConfig>& active) {
    return active ? active->Get() : nullptr;
}

}  // namespace Framework
