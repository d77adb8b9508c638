#pragma once
#include <string>
#include <string_view>

#include "core/Ref.h"
#include "core/SceneObject.h"
#include "debug/BoundedLog.h"
#include "session/Module.h"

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

    // Appends "\n" + DebugText to the panel log; first writes it to the console when asked, at
    // error level when `Error` is set.
    void WriteToDebug(std::string_view DebugText, bool Error, bool WriteToConsole);
    // Appends "\n<line>. <DebugText>" to the in-game log.
    void WriteToDebug(std::string_view DebugText, int line);

    void ShowLogOnClick();
    void ShowInGameLogButtonOnClick();
    void ResetPlayerData();
    void SetScreenResolution();
    void ByPassRewardedAdOnClick();
    void init() {}
    void OnEnable() override;

    // Both logs keep their most recent lines only, so a long session stays bounded.
    static constexpr std::size_t kMaxLines = 1000;
    const BoundedLog& PanelLog() const { return panelLog; }
    const BoundedLog& IngameLog() const { return ingameLog; }

private:
    void RefreshShowIngameLogCaption();

    // The copies of the logs start empty: a log belongs to one running panel.
    struct Log : BoundedLog {
        Log() : BoundedLog(kMaxLines) {}
        Log(const Log&) : Log() {}
    };
    Log panelLog;
    Log ingameLog;
};

}  // namespace Vantorel::Common
