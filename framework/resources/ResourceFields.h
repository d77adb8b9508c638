#pragma once
#include "assets/DataFields.h"

namespace Framework {

// The fields of a resource asset ("Resources/CoinCount", "Resources/Avatars/Car_Sedan"), which
// the catalogue checks against and the schema and reference are made from.
const Engine::DataKind& ResourceFields();

}  // namespace Framework
