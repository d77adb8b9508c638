#pragma once

namespace Racing {

// The pending direction of the player's input.
enum class Swipe { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

}  // namespace Racing
