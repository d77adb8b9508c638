#pragma once
#include <string_view>

#include "platform/tween/Ease.h"

namespace Vantorel::Common {

// The easing curve a data asset names ("Linear", "OutQuad", ...): false when the name is none.
bool EaseFromName(std::string_view name, Engine::Ease& ease);

}  // namespace Vantorel::Common
