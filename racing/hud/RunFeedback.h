#pragma once
#include <array>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class Image;
class Text;
class RectTransform;
}  // namespace Engine

namespace Racing {

class RunView;

// The display's feedback on what happens in a run, read from the run's state every frame (it
// changes no rule): a "+N" that pops up by the coin counter and a sparkle on the coin icon for
// every coin counted, a bold banner that pops in when a power-up starts (never at a crash), a
// short dark impact frame at a crash (the bright flash is the crash effect's, where the cars
// meet), and the police meter (a siren icon and a bar) filling as the police closes in.
// Its animations run on the scene's time, so they look the same at any frame rate.
class RunFeedback : public Engine::ComponentOf<RunFeedback> {
public:
    Engine::Ref<RunView> coreGame;

    static constexpr int kPops = 4;
    std::array<Engine::Ref<Engine::Text>, kPops> coinPops;  // reused in turn
    Engine::Ref<Engine::Image> coinSparkle;
    Engine::Ref<Engine::SceneObject> magnetIndicator;  // shown while a power-up runs
    Engine::Ref<Engine::SceneObject> doubleIndicator;
    Engine::Ref<Engine::Text> powerUpLabel;
    Engine::Ref<Engine::Image> crashFlash;
    Engine::Ref<Engine::SceneObject> policeMeter;
    Engine::Ref<Engine::Image> policeMeterFill;

    static constexpr float kPopSeconds = 0.7f;
    static constexpr float kLabelSeconds = 1.2f;
    static constexpr float kPopInSeconds = 0.18f;  // the banner's pop from large to its size
    static constexpr float kFlashSeconds = 0.25f;  // the impact frame's fade

    void Start() override;
    void Update() override;

private:
    void PopCoins(int added);
    void AnnouncePowerUp(const char* text, const Engine::Vector4& colour);

    int lastCoins = 0;
    bool magnetShown = false, doubleShown = false, crashed = false;
    int nextPop = 0;
    int popTotal = 0;  // the coins the pop showing now adds up
    std::array<float, kPops> popAge{};
    float sparkleAge = 99.0f, labelAge = 99.0f, flashAge = 99.0f;
};

}  // namespace Racing
