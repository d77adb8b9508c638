#pragma once

namespace Engine {
class Scene;
}

namespace Desktop {

// The front end's own small scene, shown when the program gives no scene: a road of boxes with
// cars, a camera, and a canvas with an image, a text and a button.
void BuildDemoScene(Engine::Scene& scene);

}  // namespace Desktop
