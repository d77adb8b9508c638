#pragma once
#include <string>

#include "core/Routine.h"
#include "windows/AnimatedWindow.h"

namespace Framework {

// Rating the game on its store page, sharing an invitation with the store address, and the
// maker's social pages.
class SupportScreen : public Engine::ComponentOf<SupportScreen, AnimatedWindow> {
public:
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
