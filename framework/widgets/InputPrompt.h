#pragma once
#include <string>

#include "core/Component.h"
#include "core/Ref.h"
#include "input/Input.h"

namespace Engine {
class Text;
}

namespace Framework {

// A prompt that names the control of the input the player uses: the gesture with a finger
// ("swipe up"), the key bound to the driving key with a keyboard or a mouse ("press W"), or the
// gamepad's ("press D-PAD UP"). It follows a change of input or of keys while it is shown.
class InputPrompt : public Engine::ComponentOf<InputPrompt> {
public:
    Engine::Ref<Engine::Text> label;
    std::string action = "up";  // the driving key it asks for
    std::string touchText = "swipe up";

    void OnEnable() override;
    void Update() override;

private:
    void Show(bool always);
    Engine::Input::Device shownDevice = Engine::Input::Device::Pointer;
    int shownKey = -1;
};

// The driving keys as the how-to-play words them: "W/ARROW UP starts and shifts up, ...".
std::string KeyControlsText(const Engine::Input& input);

}  // namespace Framework
