/*
 * Plays a window's elements in and out and passes control to the window that follows. CreateWindow
 * records the resting layout once, and both routines animate to or from those recorded values.
 * OpenDialog starts the entrance; CloseDialog raises the closing flag and starts the exit, whose
 * element 0 leads to CompleteClose. That clears the flag, opens the next window and deactivates
 * this one. A close requested too early is parked in closeTowards and taken up a frame after the
 * next open.
 */
#include "windows/AnimatedWindow.h"

#include "animation/Animator.h"
#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "game/GameConfig.h"
#include "services/Services.h"
#include "tween/Tweens.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace Framework {

namespace {

struct Timing {
    float delay = 0.0f;
    float moveTime = 0.0f;
    Engine::Ease ease = Engine::Ease::Default;
};

// With no configuration the delay and the move time stay 0 and the ease stays at its default.
Timing TimingOf(const GameConfig* config) {
    Timing t;
    if (config) {
        t.delay = config->defaultDelayBetweenElements;
        t.moveTime = config->elementMovementTime;
        t.ease = config->ease;
    }
    return t;
}

// Gives null when the element has no rectTransform or its object has no image, so callers test the
// result.
Engine::Image* ImageOf(const AnimatableUIElement& e) {
    return e.rectTransform ? e.rectTransform->object().GetComponent<Engine::Image>() : nullptr;
}

Engine::Animator* AnimatorOf(const AnimatableUIElement& e) {
    return e.rectTransform ? e.rectTransform->object().GetComponent<Engine::Animator>() : nullptr;
}

void SetAlpha(Engine::Image* image, float alpha) {
    if (image) image->color.w = alpha;
}

bool IsMove(UIAnimType type) {
    return type == UIAnimType::MoveFromLeftToMiddle || type == UIAnimType::MoveFromRightToMiddle ||
           type == UIAnimType::MoveFromTopToMiddle || type == UIAnimType::MoveFromBottomToMiddle;
}

}  // namespace

void AnimatedWindow::Awake() {
    CreateWindow();
}

// Captures the resting layout as designed and computes the off-screen positions from the screen
// size at this moment.
void AnimatedWindow::CreateWindow() {
    // Awake and OpenDialog both call this, and only the first call may capture. A later one could
    // record a position, alpha or scale from the middle of an animation as the resting layout.
    if (created) return;
    created = true;
    closeAction = CloseActions::None;
    const Engine::Services& services = scene().services();
    const float w = static_cast<float>(services.ScreenWidth());
    const float h = static_cast<float>(services.ScreenHeight());
    for (AnimatableUIElement& e : animatableUIElements) {
        if (!e.rectTransform) continue;
        const Engine::Vector2 p = e.rectTransform->anchoredPosition;
        switch (e.animType) {
            case UIAnimType::FadeAnim:
                if (Engine::Image* image = ImageOf(e)) e.endAlpha = image->color.w;
                break;
            case UIAnimType::MoveFromLeftToMiddle:
            case UIAnimType::MoveFromRightToMiddle:
                e.anchoredPosInScreen = p;
                // Both sides are kept because a horizontal element enters from one and leaves by
                // the other. On a screen 1080 wide, a resting x of 100 gives -980 on the left and
                // 1180 on the right.
                e.anchoredPosOutScreenLeft = {p.x - w, p.y};
                e.anchoredPosOutScreenRight = {p.x + w, p.y};
                break;
            case UIAnimType::MoveFromTopToMiddle:
                e.anchoredPosInScreen = p;
                // A vertical move needs one off-screen point, and it is stored in the "left"
                // field: a screen height above for the top, a screen height below for the bottom.
                e.anchoredPosOutScreenLeft = {p.x, p.y + h};
                break;
            case UIAnimType::MoveFromBottomToMiddle:
                e.anchoredPosInScreen = p;
                e.anchoredPosOutScreenLeft = {p.x, p.y - h};
                break;
            case UIAnimType::ScaleUp:
                e.endScale = e.rectTransform->object().transform().localScale();
                break;
            default:
                break;
        }
    }
}

void AnimatedWindow::OpenDialog() {
    object().SetActive(true);
    CreateWindow();  // when the object was never active before, Awake has just run it
    // The action and the closing flag from an earlier use are cleared here; with closing still
    // set, CloseDialog would ignore the next request.
    closeAction = CloseActions::None;
    closing = false;
    StartRoutine(SetTheUIElementsIn());
    // The open hook and OnWindowEnable come after the entrance is started, not after it has ended.
    DoSpecificThingsAtOpen();
    OnWindowEnable.Invoke();
    if (closeTowards) StartRoutine(CloseTowardsAfterOpening());
}

// Without animateOnOpen, puts the elements straight at their recorded rest. Otherwise it hides
// them all first and then plays them in, in list order.
Engine::Routine AnimatedWindow::SetTheUIElementsIn() {
    if (!animateOnOpen) {
        for (AnimatableUIElement& e : animatableUIElements) {
            if (!e.rectTransform) continue;
            if (IsMove(e.animType)) e.rectTransform->anchoredPosition = e.anchoredPosInScreen;
            if (e.animType == UIAnimType::FadeAnim && fadeActive) SetAlpha(ImageOf(e), e.endAlpha);
            if (e.animType == UIAnimType::ScaleUp)
                e.rectTransform->object().transform().SetLocalScale(e.endScale);
        }
        co_return;
    }
    // All elements go to their starting state before the first wait. Otherwise the later ones
    // would stand at rest in plain view until their turn came.
    for (AnimatableUIElement& e : animatableUIElements) {
        if (!e.rectTransform) continue;
        switch (e.animType) {
            case UIAnimType::FadeAnim:
                // With fading off the alpha is left as it is, and the second pass sets it to
                // endAlpha directly.
                if (fadeActive) SetAlpha(ImageOf(e), 0.0f);
                break;
            case UIAnimType::MoveFromLeftToMiddle:
            case UIAnimType::MoveFromTopToMiddle:
            case UIAnimType::MoveFromBottomToMiddle:
                e.rectTransform->anchoredPosition = e.anchoredPosOutScreenLeft;
                break;
            case UIAnimType::MoveFromRightToMiddle:
                e.rectTransform->anchoredPosition = e.anchoredPosOutScreenRight;
                break;
            case UIAnimType::ScaleUp:
                e.rectTransform->object().transform().SetLocalScale(Engine::Vector3(0.0f));
                break;
            default:
                break;
        }
    }
    const std::size_t n = animatableUIElements.size();
    // n marks which element was last when the entrance began. The size is tested again on each
    // pass because the list may shrink during a wait, and the element is looked up afresh for the
    // same reason.
    for (std::size_t i = 0; i < n && i < animatableUIElements.size(); ++i) {
        AnimatableUIElement& e = animatableUIElements[i];
        const bool last = i + 1 == n;
        // The configuration is read at each element, so a switch of configuration applies at once.
        const Timing timing = TimingOf(ConfigOf(activeConfig));
        Engine::TweenHandle tween;
        if (e.rectTransform) {
            switch (e.animType) {
                case UIAnimType::FadeAnim:
                    if (Engine::Image* image = ImageOf(e)) {
                        if (fadeActive) {
                            tween = Engine::TweenAlpha(*image, e.endAlpha, timing.moveTime);
                        } else {
                            SetAlpha(image, e.endAlpha);
                        }
                    }
                    break;
                case UIAnimType::MoveFromLeftToMiddle:
                case UIAnimType::MoveFromRightToMiddle:
                case UIAnimType::MoveFromTopToMiddle:
                case UIAnimType::MoveFromBottomToMiddle:
                    tween = Engine::TweenAnchoredPosition(*e.rectTransform, e.anchoredPosInScreen,
                                                          timing.moveTime)
                                .SetEase(timing.ease)
                                .SetSnapping(true);
                    break;
                case UIAnimType::ScaleUp:
                    tween = Engine::TweenLocalScale(e.rectTransform->object(), e.endScale, timing.moveTime);
                    break;
                case UIAnimType::ActivateAnimatorTriggerAtStart:
                case UIAnimType::ActivateAnimatorTriggerAtStartAndEnd:
                    if (Engine::Animator* animator = AnimatorOf(e))
                        animator->SetTrigger(e.animatorStartTrigger);
                    break;
                default:
                    break;
            }
        }
        // OnEnterAnimEnd hangs on the last element's tween. When that element has none, such as a
        // trigger or an element without movement, the event does not fire.
        if (last && tween.IsActive()) {
            // The callback holds a Ref and tests it, because the tween may end after the window is
            // gone.
            Engine::Ref<AnimatedWindow> self(this);
            tween.OnComplete([self] {
                if (self) self->OnEnterAnimEnd.Invoke();
            });
        }
        // The delay separates starts, not ends: with a delay of 0.1 and a move time of 0.5, the
        // third element starts at 0.2 while the first is still moving. Turning animateOnOpen off
        // midway drops the remaining waits.
        if (animateOnOpen) co_await Engine::WaitForSeconds{timing.delay};
    }
}

bool AnimatedWindow::CloseTowards(AnimatedWindow* next) {
    if (IsClosing()) return false;
    // The target is set before the close, because a close without animation opens it inside
    // CloseDialog. The test above keeps a late request from changing the target of a running exit.
    SetNextDialogToBeOpen(next);
    CloseDialog();
    return true;
}

void AnimatedWindow::CloseDialog() {
    if (closing) return;
    closing = true;
    if (animateOnClose) {
        StartRoutine(SetTheUIElementsOut());
    } else {
        // Without animation the whole close happens inside this call, in the same order as
        // CompleteClose except that the object is deactivated first.
        object().SetActive(false);
        closing = false;
        OnCloseComplete();
        ProceedToTheNextScreen();
    }
    if (refreshConnectedDialogs) {
        for (const auto& window : dialogsToBeRefreshedAfterClose)
            if (window) window->Refresh();
    }
    // These run once the exit has been started, not when it ends; OnCloseComplete is the hook for
    // the end. On the path without animation, the next window has already been opened by now.
    DoSpecificThingsAtClose();
    OnWindowDisable.Invoke();
}

// Plays the elements out from last to first, each after the configured delay. Element 0 decides
// when the close completes.
Engine::Routine AnimatedWindow::SetTheUIElementsOut() {
    if (animatableUIElements.empty()) {
        // Nothing to play out: the close completes at once.
        CompleteClose();
        co_return;
    }
    // Testing before the decrement lets an unsigned index reach 0 and stop: three elements give 2,
    // 1, 0. The check below skips indexes that fell off the end if the list shrank during a wait.
    for (std::size_t k = animatableUIElements.size(); k-- > 0;) {
        if (k >= animatableUIElements.size()) continue;
        AnimatableUIElement& e = animatableUIElements[k];
        const Timing timing = TimingOf(ConfigOf(activeConfig));
        Engine::TweenHandle tween;
        // Tells element 0 that it has nothing to wait for. For other elements the value has no
        // effect.
        bool completesNow = false;
        if (e.rectTransform) {
            switch (e.animType) {
                case UIAnimType::FadeAnim:
                    if (fadeActive) {
                        if (Engine::Image* image = ImageOf(e))
                            tween = Engine::TweenAlpha(*image, 0.0f, timing.moveTime);
                    }
                    // With fading off, or no image to fade, there is no tween whose end could
                    // complete the close.
                    completesNow = !tween.IsActive();
                    break;
                case UIAnimType::MoveFromLeftToMiddle:
                    // An element that came from the left leaves on the right, and one from the
                    // right leaves on the left, so they cross the screen. Vertical elements go
                    // back the way they came.
                    tween = Engine::TweenAnchoredPosition(*e.rectTransform, e.anchoredPosOutScreenRight,
                                                          timing.moveTime)
                                .SetEase(timing.ease)
                                .SetSnapping(true);
                    break;
                case UIAnimType::MoveFromRightToMiddle:
                case UIAnimType::MoveFromTopToMiddle:
                case UIAnimType::MoveFromBottomToMiddle:
                    tween = Engine::TweenAnchoredPosition(*e.rectTransform, e.anchoredPosOutScreenLeft,
                                                          timing.moveTime)
                                .SetEase(timing.ease)
                                .SetSnapping(true);
                    break;
                case UIAnimType::ScaleUp:
                    tween = Engine::TweenLocalScale(e.rectTransform->object(), Engine::Vector3(0.0f),
                                                    timing.moveTime);
                    break;
                case UIAnimType::ActivateAnimatorTriggerAtEnd:
                case UIAnimType::ActivateAnimatorTriggerAtStartAndEnd:
                    if (Engine::Animator* animator = AnimatorOf(e))
                        animator->SetTrigger(e.animatorEndTrigger);
                    // The exit does not wait for the animator: when this is element 0, the close
                    // completes right after the trigger is set.
                    completesNow = true;
                    break;
                default:
                    // No movement, or a trigger only at the start: nothing plays out, so the close
                    // completes at once when this is element 0 (it would never complete otherwise).
                    completesNow = true;
                    break;
            }
        } else {
            completesNow = true;
        }
        // Element 0 starts last, so while the configuration stays the same no earlier tween
        // outlasts it, and its end can stand for the end of the whole exit.
        if (k == 0) {
            if (tween.IsActive()) {
                Engine::Ref<AnimatedWindow> self(this);
                tween.OnComplete([self] {
                    if (self) self->CompleteClose();
                });
            } else if (completesNow) {
                CompleteClose();
                co_return;  // the window is inactive now; this routine has been stopped
            }
        }
        co_await Engine::WaitForSeconds{timing.delay};
    }
}

// Keeps the target for later unless the window is open and not closing, in which case it closes at
// once. Passing null drops a target that was waiting.
void AnimatedWindow::CloseTowardsWhenOpen(AnimatedWindow* window) {
    closeTowards = window;
    if (!window || !object().activeInHierarchy() || closing) return;
    // Cleared before closing, or the next OpenDialog would find it and close the window again.
    closeTowards = nullptr;
    SetNextDialogToBeOpen(window);
    CloseDialog();
}

// A frame after the open, not inside it: the window that opened this one hands over first.
Engine::Routine AnimatedWindow::CloseTowardsAfterOpening() {
    co_await Engine::NextFrame{};
    AnimatedWindow* next = closeTowards.Get();
    // If another close began during that frame, it goes ahead, and the waiting target is kept for
    // the next open.
    if (!next || closing) co_return;
    closeTowards = nullptr;
    SetNextDialogToBeOpen(next);
    CloseDialog();
}

void AnimatedWindow::CompleteClose() {
    // Cleared before the hook and the hand-over, so code run from either sees a window that is no
    // longer closing.
    closing = false;
    OnCloseComplete();
    ProceedToTheNextScreen();
}

void AnimatedWindow::ProceedToTheNextScreen() {
    // The target is not cleared after use: a later CloseDialog without a new target opens the same
    // window again.
    if (AnimatedWindow* next = nextDialogToBeOpenedWhenClosed.Get()) next->OpenDialog();
    object().SetActive(false);
}

}  // namespace Framework
