/*
 * Reduces pointer gestures and arrow keys to one pending direction, a later input replacing an
 * earlier one. TakeMouseInput remembers a press between calls and, on its release, hands the
 * movement to SetSwipeDirection.
 */
#include "run/SwipeManager.h"

#include <cmath>

#include "input/Input.h"
#include "log/Console.h"

namespace Racing {

void SwipeManager::TakeMouseInput(const Engine::Input& input, bool pressTakenByUi, bool releaseTakenByUi) {
    // The press is handled before the release, so a tap within one frame still forms a pair.
    if (input.GetPointerDown()) {
        pressOnRoad = !pressTakenByUi;
        if (pressOnRoad) firstPressPos = input.PointerPosition();
    }
    if (input.GetPointerUp()) {
        const bool gesture = pressOnRoad && !releaseTakenByUi;
        // Cleared even when the UI took the release, so the old press cannot pair with a later
        // one.
        pressOnRoad = false;
        if (!gesture) return;
        secondPressPos = input.PointerPosition();
        currentSwipe = secondPressPos - firstPressPos;
        SetSwipeDirection();
    }
}

void SwipeManager::TakeKeyboardInput(const Engine::Input& input) {
    if (input.GetKeyDown("left")) swipeDirection = Swipe::Left;
    if (input.GetKeyDown("right")) swipeDirection = Swipe::Right;
    if (input.GetKeyDown("up")) swipeDirection = Swipe::Up;
    if (input.GetKeyDown("down")) swipeDirection = Swipe::Down;
}

// The dominant axis decides; an exact diagonal counts as horizontal, and a gesture without
// movement along its dominant axis leaves the pending direction as it was.
void SwipeManager::SetSwipeDirection() {
    // A movement of (30, -40) is Down because 40 exceeds 30; (-50, 50) is a tie and becomes Left.
    const float x = currentSwipe.x;
    const float y = currentSwipe.y;
    if (std::fabs(y) > std::fabs(x)) {
        if (y > 0) {
            Engine::Console::Debug("up swipe");
            swipeDirection = Swipe::Up;
        } else if (y < 0) {
            Engine::Console::Debug("down swipe");
            swipeDirection = Swipe::Down;
        }
        return;
    }
    if (x < 0) {
        Engine::Console::Debug("left swipe");
        swipeDirection = Swipe::Left;
    } else if (x > 0) {
        Engine::Console::Debug("right swipe");
        swipeDirection = Swipe::Right;
    }
}

}  // namespace Racing
