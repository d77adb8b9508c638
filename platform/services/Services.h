#pragma once

namespace Engine {

// Placeholder: platform services of the running program (screen, frame pacing, application
// identity, device identifier, address opener, sharing).
class Services {};

}  // namespace Engine
