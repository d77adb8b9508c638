#pragma once
#include "assets/DataFields.h"

namespace Framework {

// The fields of the clip table ("Data/SoundClips"), which the loader checks against and the
// schema and reference are made from.
const Engine::DataKind& SoundClipsFields();

}  // namespace Framework
