#include "bench/DesktopBenchScenes.h"

namespace DesktopBench {

Desktop::DesktopOptions MainMenuOptions() {
    Desktop::DesktopOptions options;
    return options;
}

Desktop::DesktopOptions RunningRoadOptions() {
    Desktop::DesktopOptions options;
    return options;
}

}  // namespace DesktopBench
