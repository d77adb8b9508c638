#pragma once
// The car selection window with its entry template and free-coins item, and the support window.
#include "core/SceneObject.h"

namespace Engine {
class AssetFolder;
}

namespace Framework {
class AdReward;
class AvatarSelectScreen;
class SupportScreen;
}  // namespace Framework

namespace Racing {

// `freeCoins` is the reward of the window's watch-an-ad item (none when null).
Framework::AvatarSelectScreen& BuildAvatarSelectWindow(Engine::SceneObject& canvas,
                                                       Framework::AdReward* freeCoins);
// The addresses come from "Data/SupportSettings" of `assets`.
Framework::SupportScreen& BuildSupportWindow(Engine::SceneObject& canvas, const Engine::AssetFolder& assets);

}  // namespace Racing
