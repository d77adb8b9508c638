/*
 * Mirrors the service's overlay state onto the canvas after each frame's updates and passes button
 * clicks back; without a service the panel stays hidden.
 */
#include "ads/TestAdOverlayView.h"

#include <cmath>

#include "ads/TestModeAdService.h"
#include "core/Text.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace Framework {

void TestAdOverlayView::CloseOnClick() {
    if (service) service->PressClose();
}

void TestAdOverlayView::SkipOnClick() {
    if (service) service->PressSkip();
}

void TestAdOverlayView::LateUpdate() {
    const TestModeAdService* ads = service.Get();
    const bool visible = ads && ads->overlay().visible;
    if (panel && panel->activeSelf() != visible) panel->SetActive(visible);
    if (!visible) {
        // No countdown value equals -1, so the next ad always writes its caption.
        shownSeconds = -1;
        return;
    }
    const TestAdOverlay& overlay = ads->overlay();
    if (closeButton) closeButton->interactable = overlay.closeAvailable;
    // Rounded up: with 3 seconds to run and 0.4 shown, 2.6 becomes 3. Past the end it is held at 0
    // and the number is dropped.
    const int left = std::max(0, static_cast<int>(std::ceil(ads->adSeconds - overlay.secondsShown)));
    if (caption && left != shownSeconds) {
        shownSeconds = left;
        caption->text = left > 0 ? overlay.caption + " (" + Engine::ToText(left) + ")" : overlay.caption;
    }
}

}  // namespace Framework
