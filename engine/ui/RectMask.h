#pragma once
#include "core/Component.h"

namespace Engine {

// Clips the descendants of its element to the element's rectangle: parts outside are neither
// drawn nor hit by the pointer (a scroll view's viewport carries one).
class RectMask : public ComponentOf<RectMask> {};

}  // namespace Engine
