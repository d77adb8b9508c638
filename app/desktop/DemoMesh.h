#pragma once
#include "app/desktop/RenderList.h"
#include "platform/core/Component.h"

namespace Desktop {

// Stand-in render component of the demo scene.
class DemoMesh : public Engine::ComponentOf<DemoMesh> {
public:
    MeshShape shape = MeshShape::Box;
    Engine::Vector4 colour{1.0f};
    SurfaceKind surface = SurfaceKind::Lit;
};

}  // namespace Desktop
