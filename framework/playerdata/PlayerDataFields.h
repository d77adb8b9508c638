#pragma once
#include "assets/DataFields.h"

namespace Framework {

// The fields of the player-data defaults ("Data/PlayerData"), which the loader checks against
// and the schema and reference are made from.
const Engine::DataKind& PlayerDataFields();

}  // namespace Framework
