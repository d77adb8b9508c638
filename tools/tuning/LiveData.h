#pragma once
// Live data for designers (--dev): a configuration asset changed on disk while the game runs is
// read again between runs, so the next run plays it.
#include <filesystem>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"

namespace Engine {
class SceneObject;
class Text;
}  // namespace Engine
namespace Framework {
class ActiveGameConfig;
}

namespace Racing {
class GameData;
class RacingCoreGame;
}  // namespace Racing

namespace Tools {

// Looks at the files of the configurations the game has loaded twice a second (of real time);
// one that changed is loaded again once no run is on the road (at the menu, or a new run waiting
// for its first swipe), its values put in place of the kept ones, so the configuration in force
// plays them from the next run on. A file that is refused leaves the last good values in force,
// and says why in the log and on screen (`messageText`) until a later change loads.
class LiveData : public Engine::ComponentOf<LiveData> {
public:
    Racing::GameData* data = nullptr;  // outlives the scene
    Engine::Ref<Racing::RacingCoreGame> run;
    Engine::Ref<Engine::Text> messageText;
    float checkInterval = 0.5f;  // seconds of real time between looks at the files

    void Update() override;

private:
    struct Watched {
        std::string source;  // the configuration's resource path or file
        std::filesystem::path file;
        std::filesystem::file_time_type written{};
        std::uintmax_t size = 0;
        bool changed = false;  // seen changed, not yet loaded
    };
    bool BetweenRuns() const;
    void Look();
    void Reload(Watched& watched);

    std::vector<Watched> watched_;
    float untilLook_ = 0.0f;
};

// Adds live data, with its on-screen message, to the debug canvas.
LiveData& AddLiveData(Engine::SceneObject& debugCanvas, Framework::ActiveGameConfig& activeConfig,
                      Racing::RacingCoreGame* run, Racing::GameData& data);

}  // namespace Tools
