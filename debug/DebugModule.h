#pragma once
#include <deque>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "shell/Module.h"

namespace Engine {
class Text;
class InputField;
}  // namespace Engine

namespace Vantorel::Common {

// The debug panel's module: the panel log, the numbered in-game log and the debug actions.
class DebugModule : public Engine::ComponentOf<DebugModule, Module> {
public:
    Engine::Ref<Engine::SceneObject> LogPanel;
    Engine::Ref<Engine::Text> debugLogText;
    Engine::Ref<Engine::InputField> screenWidthInput;
    Engine::Ref<Engine::InputField> screenHeightInput;
    Engine::Ref<Engine::Text> ingameDebugLogText;
    Engine::Ref<Engine::Text> showIngameLogText;

    void WriteToDebug(std::string_view DebugText, bool Error, bool WriteToConsole);
    void WriteToDebug(std::string_view DebugText, int line);

    void ShowLogOnClick();
    void ShowInGameLogButtonOnClick();
    void ResetPlayerData();
    void SetScreenResolution();
    void ByPassRewardedAdOnClick();
    void init() {}
    void OnEnable() override;

    // Both logs keep their most recent lines only.
    static constexpr std::size_t kMaxLines = 1000;
    const std::deque<std::string>& PanelLines() const { return panelLines; }
    const std::deque<std::string>& IngameLines() const { return ingameLines; }

private:
    std::deque<std::string> panelLines;
    std::deque<std::string> ingameLines;
};

}  // namespace Vantorel::Common
