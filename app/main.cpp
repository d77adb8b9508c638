#include <cstdio>

#include "platform/core/Scene.h"

int main() {
    Engine::Scene scene;
    scene.Begin();
    scene.RunFrames(60, 1.0f / 60.0f);
    std::printf("racer: headless demo ran %lld frames\n", scene.time().frameCount);
    return 0;
}
