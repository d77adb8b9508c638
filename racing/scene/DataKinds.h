#pragma once
#include <vector>

#include "assets/DataFields.h"

namespace Racing {

// The fields of the support window's addresses ("Data/SupportSettings").
const Engine::DataKind& SupportSettingsFields();

// Every kind of designer data the game loads, in the order the reference lists them: the
// configuration, the player-data defaults, the resources, the sound clips, the advertising
// settings and rewards, the back-end settings and the support addresses.
std::vector<const Engine::DataKind*> DataKinds();

}  // namespace Racing
