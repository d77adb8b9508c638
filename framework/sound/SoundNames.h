#pragma once

namespace Framework {

enum class SoundNames : int {
    ButtonClick1 = 0,
    ButtonClick2 = 1,
    CoinCollect = 2,
    Music = 3,
    AvatarBought = 4,
    CarImpactWithItems = 5,
    PowerupTaken = 6,
    Crash = 7,
    LaneChange = 8,  // a lane change starts
    FailSting = 9,   // the fail screen opens
};

}  // namespace Framework
