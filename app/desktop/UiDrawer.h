#pragma once
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace Engine {
class Scene;
}

namespace Desktop {

class Fonts;
class InputMapper;

// Draws the scene's UI model (canvases of images, texts, buttons, toggles, text inputs and
// scroll views) with Dear ImGui's draw lists, every frame as the model stands.
class UiDrawer {
public:
    explicit UiDrawer(const Fonts& fonts) : fonts_(&fonts) {}
    void Draw(Engine::Scene& scene, int width, int height, InputMapper& keys);
    // The screen rectangle (x0, y0, x1, y1, pixels, y upwards) of a shown element by name.
    std::optional<Engine::Vector4> FindElement(Engine::Scene& scene, const std::string& name, int width, int height);

private:
    const Fonts* fonts_;
};

}  // namespace Desktop
