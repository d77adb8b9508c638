#pragma once
#include "core/Math.h"
#include "run/Swipe.h"

namespace Engine {
class Input;
}

namespace Racing {

// Turns the primary pointer's press-and-release gestures and the arrow keys into one pending
// swipe direction. The run controller feeds it every frame and consumes the direction.
class SwipeManager {
public:
    float swipeThreshold = 200;
    float swipeDirectionThreshold = 0.5f;
    Swipe swipeDirection = Swipe::None;
    Engine::Vector2 firstPressPos{0.0f, 0.0f};
    Engine::Vector2 secondPressPos{0.0f, 0.0f};
    Engine::Vector2 currentSwipe{0.0f, 0.0f};

    // A press stores its position; a release in the same or a later frame classifies the
    // gesture from both positions. Any length counts. A press or a release that a UI element
    // took (a button under the pointer) is no part of a swipe: a release pairs only with a press
    // on the road since the last release.
    void TakeMouseInput(const Engine::Input& input, bool pressTakenByUi = false,
                        bool releaseTakenByUi = false);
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

    bool pressOnRoad = false;  // a press the game took is waiting for its release
};

}  // namespace Racing
