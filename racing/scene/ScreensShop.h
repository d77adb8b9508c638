#pragma once
// The car selection window with its entry template and free-coins item, and the support window.
#include "core/SceneObject.h"

namespace Vantorel::Common {
class AdReward;
class AvatarSelectScreen;
class SupportScreen;
}  // namespace Vantorel::Common

namespace Vantorel::Scenes {

// `freeCoins` is the reward of the window's watch-an-ad item (none when null).
Common::AvatarSelectScreen& BuildAvatarSelectWindow(Engine::SceneObject& canvas, Common::AdReward* freeCoins);
// The addresses come from "Data/SupportSettings".
Common::SupportScreen& BuildSupportWindow(Engine::SceneObject& canvas);

}  // namespace Vantorel::Scenes
