/*
 * Polls the files behind the loaded configurations and reloads a changed one when no run is on the
 * road. Update drives it all: when the timer runs out, Look marks the entries whose stamp moved,
 * and the marks wait in `watched_` until BetweenRuns lets Reload take them. Reload clears the mark
 * before it tries, so a refused file is tried again only after its stamp changes once more.
 * AddLiveData sets `data`, without which Update never looks.
 */
#include "tuning/LiveData.h"

#include <algorithm>

#include "assets/AssetError.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"
#include "scene/GameData.h"
#include "scene/UiFactory.h"
#include "ui/Text.h"

namespace Tools {

using Racing::GameConfig;
using Racing::GameConfigAsset;
using Racing::GameData;
using Racing::MakeLabel;
using Racing::RacingCoreGame;

namespace {

// The file's stamp; a file that cannot be looked at (being replaced) reads as unchanged.
bool Stamp(const std::filesystem::path& file, std::filesystem::file_time_type& written,
           std::uintmax_t& size) {
    std::error_code error;
    // The error_code overloads report failure without throwing, and the outputs are written only
    // after both calls succeed, so a caller never sees half a stamp.
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) return false;
    const auto bytes = std::filesystem::file_size(file, error);
    if (error) return false;
    written = time;
    size = bytes;
    return true;
}

}  // namespace

bool LiveData::BetweenRuns() const {
    const RacingCoreGame* game = run.Get();
    return !game || !game->object().activeInHierarchy() || game->IsWaitingForFirstSwipe();
}

void LiveData::Update() {
    untilLook_ -= scene().time().unscaledDeltaTime;
    if (untilLook_ > 0.0f || !data) return;
    untilLook_ = checkInterval;
    Look();
    // Marks are acted on only right after a look, so a reload can follow the end of a run by up to
    // checkInterval.
    if (!BetweenRuns()) return;
    for (Watched& watched : watched_)
        if (watched.changed) Reload(watched);
}

void LiveData::Look() {
    // Configurations loaded since the last look (another one switched in) join the watch.
    if (watched_.size() != data->Configs().size()) {
        for (const auto& entry : data->Configs()) {
            const std::string& source = entry.first;
            const bool known = std::any_of(watched_.begin(), watched_.end(),
                                           [&](const Watched& w) { return w.source == source; });
            if (known) continue;
            Watched watched{source, data->ConfigFile(source)};
            // This stamp is the baseline for later looks. If it fails, the entry keeps its default
            // time and size 0, and the first stamp that succeeds counts as a change.
            Stamp(watched.file, watched.written, watched.size);
            watched_.push_back(std::move(watched));
        }
    }
    for (Watched& watched : watched_) {
        std::filesystem::file_time_type written{};
        std::uintmax_t size = 0;
        if (!Stamp(watched.file, written, size) || (written == watched.written && size == watched.size))
            continue;
        // The new stamp is stored along with the mark, so one change on disk is marked once, even
        // if its reload has to wait for a long run to end.
        watched.written = written;
        watched.size = size;
        watched.changed = true;
    }
}

void LiveData::Reload(Watched& watched) {
    watched.changed = false;
    const auto it = data->Configs().find(watched.source);
    if (it == data->Configs().end()) return;
    try {
        data->ReloadConfig(*it->second);
        if (messageText) {
            messageText->text.clear();
            messageText->object().SetActive(false);
        }
        Engine::Console::Info("Live data: " + watched.source + " reloaded; the next run plays it");
    } catch (const Engine::AssetError& error) {
        const std::string message =
            std::string(error.what()) + "; the last good " + watched.source + " stays in force";
        if (messageText) {
            messageText->text = message;
            messageText->object().SetActive(true);
        }
        Engine::Console::Error("Live data: " + message);
    }
}

LiveData& AddLiveData(Engine::SceneObject& debugCanvas, Framework::ActiveGameConfig&, RacingCoreGame* run,
                      GameData& data) {
    Engine::Text& message = MakeLabel(debugCanvas, "LiveDataText", "", {0.0f, 300.0f}, {500.0f, 160.0f},
                                      16.0f, Engine::Vector4{1.0f, 0.45f, 0.4f, 1.0f});
    message.object().SetActive(false);  // shown while a refused file is in the way
    auto& live = debugCanvas.AddComponent<LiveData>();
    live.data = &data;
    live.run = run;
    live.messageText = message;
    return live;
}

}  // namespace Tools
