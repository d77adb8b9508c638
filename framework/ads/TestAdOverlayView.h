#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Framework {

class TestModeAdService;

// Shows the desktop service's test ad on a canvas of its own: the panel covers the screen while
// an ad is shown, the caption counts the ad's seconds down, and the close button turns usable
// once the ad has run its time. The buttons call the service's controls.
class TestAdOverlayView : public Engine::ComponentOf<TestAdOverlayView> {
public:
    Engine::Ref<TestModeAdService> service;
    Engine::Ref<Engine::SceneObject> panel;
    Engine::Ref<Engine::Text> caption;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Button> skipButton;

    void CloseOnClick();
    void SkipOnClick();
    void LateUpdate() override;

private:
    int shownSeconds = -1;  // the countdown on the caption, rewritten only when it changes
};

}  // namespace Framework
