#pragma once
// Leaving the game on a desktop: the main menu's Quit button ends it at once; Escape on the main
// menu asks first, in a small popup.
#include "core/Ref.h"
#include "windows/AnimatedWindow.h"

namespace Framework {

// "Quit the game?" with QUIT and STAY. Escape while it is open means stay.
class QuitPopup : public Engine::ComponentOf<QuitPopup, AnimatedWindow> {
public:
    void QuitOnClick();
    void StayOnClick();
    void DoSpecificThingsAtOpen() override;
    void Update() override;

private:
    long long openedFrame_ = -1;  // the Escape that opened the popup does not close it
};

// On the main menu's object: Escape opens the quit popup (the menu is active only while shown).
class QuitOnEscape : public Engine::ComponentOf<QuitOnEscape> {
public:
    Engine::Ref<QuitPopup> popup;
    void Update() override;
};

// The main menu's Quit button: ends the game.
void QuitTheGame(Engine::Scene& scene);

}  // namespace Framework
