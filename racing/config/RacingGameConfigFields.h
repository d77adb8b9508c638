#pragma once
#include "assets/DataFields.h"

namespace Racing {

// The fields of a configuration asset ("Data/GameConfig1"), the framework's first and then the
// racing run's, in the order the shipped files give them: what the loader checks, the schema
// and the reference are made from. The defaults are those of a newly made GameConfigAsset.
const Engine::DataKind& GameConfigFields();

}  // namespace Racing
