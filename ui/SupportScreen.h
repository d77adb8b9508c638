#pragma once
#include "ui/VantorelWindow.h"

namespace Vantorel::Common {

// Rating, sharing and the social pages; a window whose buttons come with support and sharing.
class SupportScreen : public Engine::ComponentOf<SupportScreen, VantorelWindow> {};

}  // namespace Vantorel::Common
