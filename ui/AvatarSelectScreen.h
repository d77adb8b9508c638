#pragma once
#include "ui/VantorelWindow.h"

namespace Vantorel::Common {

// The car selection and shop window; its entries and buying come with the car shop.
class AvatarSelectScreen : public Engine::ComponentOf<AvatarSelectScreen, VantorelWindow> {};

}  // namespace Vantorel::Common
