#pragma once
#include "core/Math.h"
#include "run/Swipe.h"

namespace Engine {
class Input;
}

namespace Racing {

// Turns the primary pointer's press-and-release gestures and the arrow keys into one pending
// swipe direction, which it alone keeps: the run controller feeds it every frame, takes the
// direction when it acts on it, and drops it when a run starts or crashes.
class SwipeManager {
public:
    float swipeThreshold = 200;
    float swipeDirectionThreshold = 0.5f;
    Engine::Vector2 firstPressPos{0.0f, 0.0f};
    Engine::Vector2 secondPressPos{0.0f, 0.0f};
    Engine::Vector2 currentSwipe{0.0f, 0.0f};

    // A press stores its position; a release in the same or a later frame classifies the
    // gesture from both positions. Any length counts. A press or a release that a UI element
    // took (a button under the pointer) is no part of a swipe: a release pairs only with a press
    // on the road since the last release.
    void TakeMouseInput(const Engine::Input& input, bool pressTakenByUi = false,
                        bool releaseTakenByUi = false);
    // The direction waiting to be acted on (None: no swipe since the last one was taken).
    Swipe Pending() const { return swipeDirection; }
    // The pending direction, which is spent by taking it.
    Swipe Take() {
        const Swipe taken = swipeDirection;
        swipeDirection = Swipe::None;
        return taken;
    }
    // Drops the pending direction (a swipe made before the run could act on it).
    void DropPending() { swipeDirection = Swipe::None; }
    // Drops a press not yet released, so its release makes no swipe (input the game did not get).
    void ForgetPress() { pressOnRoad = false; }
    // Drops the pending direction and the gesture in progress; the thresholds stay.
    void ForgetGesture() {
        swipeDirection = Swipe::None;
        firstPressPos = secondPressPos = currentSwipe = Engine::Vector2{0.0f, 0.0f};
        pressOnRoad = false;
    }
    // "left", "right", "up", "down" pressed in this frame, checked in that order: the last wins.
    void TakeKeyboardInput(const Engine::Input& input);

private:
    void SetSwipeDirection();

    Swipe swipeDirection = Swipe::None;
    bool pressOnRoad = false;  // a press the game took is waiting for its release
};

}  // namespace Racing
