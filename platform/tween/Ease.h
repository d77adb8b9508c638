#pragma once

namespace Engine {

// Easing curves of tweens (placeholder until the tweening facility lands).
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, Default = OutQuad };

}  // namespace Engine
