#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/EventList.h"
#include "core/Math.h"
#include "core/Ref.h"
#include "core/Routine.h"

namespace Engine {
class RectTransform;
}

namespace Framework {

class ActiveGameConfig;

enum class UIAnimType : int {
    NoMovement = 0,
    FadeAnim = 1,
    MoveFromLeftToMiddle = 2,
    MoveFromRightToMiddle = 3,
    MoveFromTopToMiddle = 4,
    MoveFromBottomToMiddle = 5,
    ScaleUp = 6,
    ActivateAnimatorTriggerAtEnd = 7,
    ActivateAnimatorTriggerAtStart = 8,
    ActivateAnimatorTriggerAtStartAndEnd = 9,
};

enum class CloseActions : int { None = 0, PlayCoreGame = 1 };

// One animated element of a window.
struct AnimatableUIElement {
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Vector2 anchoredPosInScreen{0.0f, 0.0f};
    Engine::Vector2 anchoredPosOutScreenLeft{0.0f, 0.0f};
    Engine::Vector2 anchoredPosOutScreenRight{0.0f, 0.0f};
    UIAnimType animType = UIAnimType::NoMovement;
    std::string animatorStartTrigger;
    std::string animatorEndTrigger;
    float endAlpha = 1.0f;
    Engine::Vector3 endScale{1.0f, 1.0f, 1.0f};
};

// A screen or popup: opens by playing its elements in one by one and closes by playing them out
// in reverse, then opens the window that is to follow and deactivates itself.
class AnimatedWindow : public Engine::ComponentOf<AnimatedWindow> {
public:
    // The configuration whose element delay, movement time and easing the window plays with.
    Engine::Ref<ActiveGameConfig> activeConfig;
    std::vector<Engine::Ref<AnimatedWindow>> dialogsToBeRefreshedAfterClose;
    bool refreshConnectedDialogs = false;
    Engine::Ref<AnimatedWindow> nextDialogToBeOpenedWhenClosed;
    bool animateOnOpen = true;
    bool animateOnClose = true;
    std::vector<AnimatableUIElement> animatableUIElements;
    Engine::EventList OnWindowEnable;
    Engine::EventList OnWindowDisable;
    Engine::EventList OnEnterAnimEnd;
    CloseActions closeAction = CloseActions::None;

    virtual void OnOpenComplete() {}
    virtual void OnCloseComplete() {}
    virtual void Refresh() {}
    virtual void DoSpecificThingsAtOpen() {}
    virtual void DoSpecificThingsAtClose() {}

    void OpenDialog();
    // Plays the window out and hands over to the next window. A close already under way ignores
    // further requests, so a second tap during the exit completes nothing twice.
    void CloseDialog();
    bool IsClosing() const { return closing; }
    // Closes towards `window` as soon as this window is open and not closing: at once when it
    // is, else the frame after it next opens. A failed run whose continue ad was not watched
    // goes back from the display to the fail screen this way, even while the fail screen's own
    // exit towards the display still plays.
    void CloseTowardsWhenOpen(AnimatedWindow* window);
    void SetNextDialogToBeOpen(AnimatedWindow* window) { nextDialogToBeOpenedWhenClosed = window; }
    void SetCloseAndopenAction(CloseActions action) { closeAction = action; }
    void SetFade(bool fadeStatus) { fadeActive = fadeStatus; }
    bool IsFadeActive() const { return fadeActive; }
    // A button's way to another window: closes towards `next` unless a close is under way
    // already (a second tap during the exit completes nothing twice). False when ignored.
    bool CloseTowards(AnimatedWindow* next);

    void Awake() override;

protected:
    bool fadeActive = false;

private:
    void CreateWindow();
    Engine::Routine SetTheUIElementsIn();
    Engine::Routine SetTheUIElementsOut();
    void ProceedToTheNextScreen();
    void CompleteClose();
    Engine::Routine CloseTowardsAfterOpening();

    bool created = false;
    bool closing = false;                      // from CloseDialog until the hand-over (or a new open)
    Engine::Ref<AnimatedWindow> closeTowards;  // see CloseTowardsWhenOpen
};

}  // namespace Framework
