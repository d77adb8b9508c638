// The web front end's program: the whole game in a browser page (app/web/page/), drawn on its
// canvas, with the player data in the browser's storage and the back end of the server that
// served the page, reached through fetch.
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "assets/AssetError.h"
#include "core/Scene.h"
#include "drawing/RenderQuality.h"
#include "log/Console.h"
#include "online/BackendController.h"
#include "scene/Game.h"
#include "services/DeviceId.h"
#include "services/Services.h"
#include "web/BrowserStore.h"
#include "web/FetchBackendClient.h"
#include "web/WebSession.h"
#include "windows/SettingsControls.h"

namespace {

// Tells the player something once, in the page's notice bar (app/web/page/index.html).
EM_JS(void, ShowNotice, (const char* text), {
    if (typeof window.racerNotice == 'function') window.racerNotice(UTF8ToString(text));
});

// The page learns that the game runs (its loading text goes) or that it could not start.
EM_JS(void, TellPage, (const char* state), {
    if (typeof window.racerState == 'function') window.racerState(UTF8ToString(state));
});

// This browser's device identifier, kept in the page's storage beside the player data so the
// same account plays after a reload; empty when the storage is refused (it then lasts the run).
EM_JS(char*, KeptDeviceId, (const char* fresh), {
    try {
        const key = 'racer.deviceid';
        let id = window.localStorage.getItem(key);
        if (!id) {
            id = UTF8ToString(fresh);
            window.localStorage.setItem(key, id);
        }
        const size = lengthBytesUTF8(id) + 1;
        const buffer = _malloc(size);
        stringToUTF8(id, buffer, size);
        return buffer;
    } catch (error) {
        return 0;
    }
});

// The quality the page's address asks for (`?quality=low`, `medium` or `high`, for measuring);
// empty when it names none: the game chooses from the frame time.
EM_JS(char*, AskedQuality, (), {
    try {
        const asked = new URLSearchParams(window.location.search).get('quality');
        if (!asked) return 0;
        const size = lengthBytesUTF8(asked) + 1;
        const buffer = _malloc(size);
        stringToUTF8(asked, buffer, size);
        return buffer;
    } catch (error) {
        return 0;
    }
});

// Everything the page keeps running between animation frames.
struct WebGame {
    std::unique_ptr<Web::BrowserStore> store;
    std::unique_ptr<Racing::Game> game;
    std::unique_ptr<Web::WebSession> session;
};

WebGame& TheGame() {
    static WebGame game;  // the page's one game, for the life of the page
    return game;
}

}  // namespace

// The page's state as JSON (WebSession::StateJson) and the player data as stored, for the
// browser tests: `UTF8ToString(Module._racer_state())` in the page's console.
extern "C" EMSCRIPTEN_KEEPALIVE const char* racer_state() {
    static std::string text;  // kept until the next call
    WebGame& web = TheGame();
    if (!web.session) return "{}";
    nlohmann::json state = nlohmann::json::parse(web.session->StateJson());
    state["data"] = nlohmann::json::parse(web.store->Encode());
    state["persistent"] = web.store->persistent();
    text = state.dump();
    return text.c_str();
}

// The shown windows' names, for the page (its full-screen button shows on the menu only).
extern "C" EMSCRIPTEN_KEEPALIVE const char* racer_windows() {
    static std::string text;  // kept until the next call
    WebGame& web = TheGame();
    text = web.session ? web.session->ShownWindows() : std::string();
    return text.c_str();
}

int main() {
    WebGame& web = TheGame();
    web.store = std::make_unique<Web::BrowserStore>(
        "racer.playerdata", [](const std::string& text) { ShowNotice(text.c_str()); });
    Racing::GameSetup setup;
    setup.assets = Engine::AssetFolder("/assets");
    Web::WebOptions options;
    options.soundsFolder = "/assets/Sounds";
    options.runWindow = "CoreGameScreen";
    if (char* asked = AskedQuality()) {
        options.quality = Drawing::ParseQuality(asked);
        std::free(asked);
    }
    options.pauseWindow = "PauseScreen";
    options.makeScene = [&web, setup]() -> Engine::Scene* {
        try {
            web.game = std::make_unique<Racing::Game>(*web.store, setup);
        } catch (const Engine::AssetError& error) {
            Engine::Console::Error(std::string("web: the game data was rejected: ") + error.what());
            return nullptr;
        }
        // The back end is the server that served the page, over the browser's fetch.
        Engine::Scene& scene = web.game->scene();
        if (char* id = KeptDeviceId(Engine::NewDeviceId().c_str())) {
            scene.services().OverrideDeviceId(id);
            std::free(id);
        }
        if (Framework::BackendController* backend = web.game->parts().backend)
            backend->openClient = [&scene]() -> std::shared_ptr<Framework::BackendClient> {
                return std::make_shared<Web::FetchBackendClient>("", scene.mainThread());
            };
        return &scene;
    };
    options.startScene = [&web](Engine::Scene& scene) {
        if (!web.game->Start()) {
            Engine::Console::Error("web: the game did not start: " + web.game->startUp().StartUpError());
            return false;
        }
        Framework::ApplyStoredSettings(scene);
        // A player's page shows none of the developer tools.
        for (const char* name : {"DebugButton", "TuningButton", "FpsText"})
            if (Engine::SceneObject* object = scene.Find(name)) object->SetActive(false);
        return true;
    };
    web.session = std::make_unique<Web::WebSession>(std::move(options));
    if (!web.session->Open()) {
        TellPage("failed");
        return 1;
    }
    TellPage("running");
    emscripten_set_main_loop_arg([](void* session) { static_cast<Web::WebSession*>(session)->Frame(); },
                                 web.session.get(), 0, false);
    return 0;
}
