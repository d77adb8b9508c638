#pragma once
#include <string>

#include "core/Ref.h"
#include "core/Routine.h"
#include "windows/AnimatedWindow.h"

namespace Engine {
class Text;
}

namespace Framework {

// How to play (the controls of the input the player uses, and what the gears, the police and
// the power-ups do), then rating the game on its store page, sharing an invitation with the
// store address, and the maker's social pages.
class SupportScreen : public Engine::ComponentOf<SupportScreen, AnimatedWindow> {
public:
    Engine::Ref<Engine::Text> controlsText;  // the controls, set at every open for the input in use
    // The controls for a finger, for keys (also with a mouse: no touch screen) and for a gamepad.
    static constexpr const char* kSwipeControls =
        "SWIPE UP to start and shift up, DOWN to shift down, LEFT or RIGHT to change lanes.";
    // For keys the text names the keys the player drives with (KeyControlsText).
    static constexpr const char* kGamepadControls =
        "D-PAD or STICK: UP starts and shifts up, DOWN shifts down, LEFT and RIGHT change lanes. "
        "START pauses.";

    // Store page addresses (settings); appURL is the one rate and share use, replaced by the
    // platform's own before the window's first frame on Android and iPhone.
    std::string iOSURL;
    std::string androidURL;
    std::string appURL;
    std::string subject = "Hey there! I think you might want to play this game.";
    std::string body = "Hey there! I think you might want to play this game. \n";
    // The maker's pages (settings).
    std::string facebookURL;
    std::string twitterURL;
    std::string instagramURL;
    std::string youtubeURL;
    Engine::Ref<AnimatedWindow> mainMenu;  // where the back button goes, wired by the scene

    void Start() override;
    void DoSpecificThingsAtOpen() override;
    void RateOnclick();
    void ShareOnClick();
    void FacebookOnClick();
    void TwitterOnClick();
    void InstagramOnClick();
    void YoutubeOnClick();
    void BackButtonOnClick();

private:
    // Two frames after the first active frame, the window's row layouts are switched off, so
    // their buttons stay where the rows placed them.
    Engine::Routine SetButtons();
    bool prepared = false;
};

}  // namespace Framework
