#pragma once
#include <string>
#include <string_view>

#include "core/Ref.h"
#include "core/SceneObject.h"
#include "debug/BoundedLog.h"
#include "game/Module.h"
#include "log/Console.h"

namespace Engine {
class Text;
class InputField;
}  // namespace Engine

namespace Framework {

class AdvertisementModule;
class PlayerDataModule;

// The debug panel's module: the panel log, the numbered in-game log and the debug actions. The
// panel log hears the console: every line written for the panel (Engine::LogTarget) lands there.
class DebugModule : public Engine::ComponentOf<DebugModule, Module> {
public:
    Engine::Ref<Engine::SceneObject> LogPanel;
    Engine::Ref<Engine::Text> debugLogText;
    Engine::Ref<Engine::InputField> screenWidthInput;
    Engine::Ref<Engine::InputField> screenHeightInput;
    Engine::Ref<Engine::Text> ingameDebugLogText;
    Engine::Ref<Engine::Text> showIngameLogText;
    // What the debug actions act on, wired by the scene.
    Engine::Ref<PlayerDataModule> playerData;
    Engine::Ref<AdvertisementModule> ads;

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
    // From now until the module is destroyed, console lines meant for the panel are appended to
    // the panel log (the scene starts this when it wires the module).
    void ListenToConsole();
    void OnDestroy() override { consoleSubscription.Cancel(); }

    // Both logs keep their most recent lines only, so a long session stays bounded.
    static constexpr std::size_t kMaxLines = 1000;
    const BoundedLog& PanelLog() const { return panelLog; }
    const BoundedLog& IngameLog() const { return ingameLog; }

private:
    void RefreshShowIngameLogCaption();
    void AppendToPanel(std::string_view text);

    // The copies of the logs start empty: a log belongs to one running panel.
    struct Log : BoundedLog {
        Log() : BoundedLog(kMaxLines) {}
        Log(const Log&) : Log() {}
    };
    Log panelLog;
    Log ingameLog;
    Engine::ConsoleSubscription consoleSubscription;
};

}  // namespace Framework
