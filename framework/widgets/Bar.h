#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class RectTransform;
}

namespace Framework {

// A progress bar: the fill moves between the `Empty` and `Full` marks.
class Bar : public Engine::ComponentOf<Bar> {
public:
    enum class BarType { Type1 = 1, Type2 = 2 };

    Engine::Ref<Engine::RectTransform> Empty;
    Engine::Ref<Engine::RectTransform> Full;
    Engine::Ref<Engine::SceneObject> bar;
    BarType barType = BarType::Type1;

    // Type1 places the fill at once (and only when `Animate` is off); Type2 grows it from empty
    // over one second. A maximum of 0 or less shows an empty bar.
    void updateBar(int CurrentValue, int MaximumValue, bool Animate);
};

}  // namespace Framework
