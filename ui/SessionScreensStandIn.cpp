// Stand-in hooks of the session screens until their own behaviour lands: each only runs the
// base hook, so the windows open and close as plain windows.
#include "ui/SessionScreens.h"

namespace Vantorel::Common {

void FailScreen::DoSpecificThingsAtOpen() {
    VantorelWindow::DoSpecificThingsAtOpen();
}
void SettingsScreen::DoSpecificThingsAtOpen() {
    VantorelWindow::DoSpecificThingsAtOpen();
}

}  // namespace Vantorel::Common
