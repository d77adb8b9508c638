#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Routine.h"

namespace Engine {
class Text;
}

namespace Framework {

class PlayerResource;

// A label that counts from one value to another in steps, optionally as "value/maximum".
class AmountIncreaseAnimated : public Engine::ComponentOf<AmountIncreaseAnimated> {
public:
    bool isMaxMin = false;
    PlayerResource* playerResource = nullptr;

    void Start() override;

    // A routine for the caller to start: `incrementcount` steps (clamped to the distance) over
    // `incrementTime` seconds. The first value shown is one step past the start.
    Engine::Routine startTextCounting(int startingValue, int endValue, float incrementTime,
                                      int incrementcount);

private:
    Engine::Ref<Engine::Text> valueText;
};

}  // namespace Framework
