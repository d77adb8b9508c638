#pragma once
#include <memory>
#include <string_view>

#include "sound/SoundModule.h"

namespace Engine {
class AssetFolder;
}

namespace Framework {

// Loads the clip table (for example "Data/SoundClips"): "soundClipSources", one entry per sound
// name in SoundNames order, each {"key": the sound name, "clip": {"name", "length"}}. The front
// end finds a clip's sound by its name. A table with an entry missing, out of order or without a
// usable clip is rejected with Engine::AssetError naming the file and the field.
std::unique_ptr<SoundClips> LoadSoundClips(const Engine::AssetFolder& assets, std::string_view resourcePath);

// The name of a sound as the clip table writes it ("ButtonClick1", ...).
std::string_view SoundNameText(SoundNames soundName);

}  // namespace Framework
