#pragma once
#include <array>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class Image;
}

namespace Framework {

// The short moment that greets a car just bought: a ring that grows and fades from the car's
// place, sparks that fly out of it, and the car's model that swells and settles back. It runs on
// real time, so an ad or a paused game does not hold it, and leaves everything as it was.
class UnlockBurst : public Engine::ComponentOf<UnlockBurst> {
public:
    static constexpr int kSparks = 8;
    static constexpr float kSeconds = 0.7f;
    static constexpr float kSparkReach = 110.0f;  // canvas units from the centre at the end

    Engine::Ref<Engine::Image> ring;  // its object is shown only while the moment plays
    std::array<Engine::Ref<Engine::Image>, kSparks> sparks;
    Engine::Ref<Engine::SceneObject> swell;  // the object that swells (the car's model)

    void Play();
    bool Playing() const { return age < kSeconds; }
    void Update() override;
    void OnDisable() override;  // a window closed mid-moment leaves the model at its size

private:
    void Show(float t);
    void Finish();

    float age = kSeconds;
    Engine::Vector3 swellScale{1.0f, 1.0f, 1.0f};  // the model's own scale, put back at the end
};

}  // namespace Framework
