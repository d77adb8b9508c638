/*
 * Leaves the scene, the size and the key mapper untouched: drawing issues no ImGui calls, and
 * looking up an element gives an empty optional whatever the name, so callers must handle that
 * result.
 */
#include "app/desktop/UiDrawer.h"

#include <imgui.h>

#include "app/desktop/Fonts.h"
#include "app/desktop/InputMapper.h"
#include "platform/core/Scene.h"

namespace Desktop {

void UiDrawer::Draw(Engine::Scene& scene, int width, int height, InputMapper& keys) {
    (void)scene;
    (void)width;
    (void)height;
    (void)keys;
}

std::optional<Engine::Vector4> UiDrawer::FindElement(Engine::Scene& scene, const std::string& name, int width,
                                                     int height) {
    (void)scene;
    (void)name;
    (void)width;
    (void)height;
    return std::nullopt;
}

}  // namespace Desktop
