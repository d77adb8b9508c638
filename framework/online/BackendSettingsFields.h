#pragma once
#include "assets/DataFields.h"

namespace Framework {

// The fields of the back-end settings ("Data/BackendSettings"), which the loader checks against
// and the schema and reference are made from.
const Engine::DataKind& BackendSettingsFields();

}  // namespace Framework
