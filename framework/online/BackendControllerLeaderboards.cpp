// The leaderboard half of the back-end controller: the three leaderboard requests, the table
// they fill, and the display-name check and update.
#include <algorithm>

#include "core/Scene.h"
#include "game/SessionRun.h"
#include "log/Console.h"
#include "online/BackendClient.h"
#include "online/BackendController.h"
#include "online/DisplayNameCheck.h"
#include "online/LeaderboardScreen.h"
#include "playerdata/PlayerDataStore.h"
#include "playerdata/PlayerDataTags.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace Framework {

namespace {

// Row count used by all three requests; the top tables start at position 0.
constexpr int kRows = 10;

// Shared by the three leaderboard requests. A failure is only logged, so the rows already on
// screen stay as they were.
void LogLeaderboardError(const BackendError& error) {
    Engine::Console::Info("Leaderboard Error: " + error.GenerateErrorReport());
}

}  // namespace

// Clearing comes first because DisplayLeaderboard only appends rows; without it a second answer
// would be listed below the first.
void BackendController::ShowLeaderboard(const LeaderboardResult& result) {
    ClearLeaderboard();
    DisplayLeaderboard(result.leaderboard);
}

// The table changes only in the success callback. Without a client nothing is requested and the
// old rows remain.
void BackendController::GetAlltimeLeaderboard() {
    BackendClient* backend = Client();
    if (!backend) return;
    backend->GetLeaderboard(
        {AllTimeStatistic, 0, kRows},
        [self = Engine::Ref<BackendController>(*this)](const LeaderboardResult& result) {
            // The controller may be gone by the time the answer is delivered, so the reference is
            // tested before use.
            if (self) self->ShowLeaderboard(result);
        },
        LogLeaderboardError);
}

void BackendController::GetWeeklyLeaderboard() {
    BackendClient* backend = Client();
    if (!backend) return;
    backend->GetLeaderboard(
        {WeeklyStatistic, 0, kRows},
        [self = Engine::Ref<BackendController>(*this)](const LeaderboardResult& result) {
            if (self) self->ShowLeaderboard(result);
        },
        LogLeaderboardError);
}

void BackendController::GetLeaderboardAroundPlayer() {
    BackendClient* backend = Client();
    if (!backend) return;
    backend->GetLeaderboardAroundPlayer(
        {AllTimeStatistic, kRows, MyPlayerID},
        [self = Engine::Ref<BackendController>(*this)](const LeaderboardResult& result) {
            if (!self) return;
            // Tested before the log line below, since front() on an empty vector is undefined.
            if (result.leaderboard.empty()) {
                // Nobody to show (the player has no score yet): an empty table, not a stale one.
                Engine::Console::Info("The leaderboard around the player is empty");
                self->ClearLeaderboard();
                self->DisplayLeaderboard({});
                return;
            }
            Engine::Console::Info("Displaying the Leaderboard around player " +
                                  ToText(result.leaderboard.front()));
            self->ShowLeaderboard(result);
        },
        LogLeaderboardError);
}

// The profile decides which panel opens: an absent or empty name leads to the name entry, any
// other to the leaderboards. On an error the screen is left alone.
void BackendController::CheckDisplayName() {
    BackendClient* backend = Client();
    if (!backend) return;
    backend->GetPlayerProfile(
        {MyPlayerID, true},
        [self = Engine::Ref<BackendController>(*this)](const PlayerProfileResult& result) {
            if (!self) return;
            LeaderboardScreen* screen = self->leaderboardScreen.Get();
            const std::optional<std::string>& name = result.playerProfile.displayName;
            if (!name || name->empty()) {
                if (screen) screen->ShowEnterNamePanel();
                return;
            }
            Engine::Console::Info("Display Name: " + *name);
            if (screen) screen->ShowLeaderboards();
        },
        [](const BackendError& error) { Engine::Console::Error(error.GenerateErrorReport()); });
}

// The answered callback gets an empty text when the name is accepted and a NameRefusal text
// otherwise. The name is sent as given; nothing here trims or checks it.
void BackendController::UpdatePlayerDisplayName(std::string_view name, NameAnswer answered) {
    Engine::Console::Info("update display name");
    BackendClient* backend = Client();
    if (!backend) {
        if (answered) answered(NameRefusal::NotSent);
        return;
    }
    // The view is copied into a string because the request may run after the caller's text is
    // gone.
    backend->UpdateDisplayName(
        {std::string(name)},
        [self = Engine::Ref<BackendController>(*this), answered](const UpdateDisplayNameResult& result) {
            if (self) self->OnDisplayNameUpdated(result, answered);
        },
        [answered](const BackendError& error) {
            Engine::Console::Error(error.GenerateErrorReport());
            if (answered) answered(RefusalOf(error));
        });
}

// Both score members are set before the statistics push, which takes no arguments. With
// playerHighScore at 0 and a stored best of 4200 the all-time value becomes 4200; a higher value
// in memory is kept.
void BackendController::OnDisplayNameUpdated(const UpdateDisplayNameResult& result,
                                             const NameAnswer& answered) {
    Engine::Console::Info("The player's display name is now: " + result.displayName);
    if (answered) answered(std::string());
    PlayerDataStore::Of(scene()).SetBool(PlayerDataTags::PlayerEneteredAName, true);
    playerWeeklyHighScore = run ? run->GetScore() : 0;
    // Whichever way the name was given (the leaderboard's panel or the name popup), the
    // all-time board gets the player's best, not the 0 of a player the back end did not know;
    // it goes out before the table is asked for, so the table has it.
    playerHighScore =
        std::max(playerHighScore, PlayerDataStore::Of(scene()).GetInt(PlayerDataTags::PlayerBestScore));
    StartCloudUpdatePlayerStats();
    if (LeaderboardScreen* screen = leaderboardScreen.Get()) screen->ShowLeaderboards();
}

// Every child of the content object counts as a row, so anything else placed under it is destroyed
// too.
void BackendController::ClearLeaderboard() {
    LeaderboardScreen* screen = leaderboardScreen.Get();
    Engine::SceneObject* content = screen ? screen->leaderboardContent.Get() : nullptr;
    if (!content) return;
    for (Engine::SceneObject* row : content->Children()) scene().Destroy(*row);
}

// Adds one copy of the row element per entry, in the order given. The element's first three
// children must carry Text components for place, name and score.
void BackendController::DisplayLeaderboard(const std::vector<LeaderboardEntry>& entries) {
    LeaderboardScreen* screen = leaderboardScreen.Get();
    Engine::SceneObject* content = screen ? screen->leaderboardContent.Get() : nullptr;
    Engine::SceneObject* element = screen ? screen->leaderboardElement.Get() : nullptr;
    // A missing screen leaves both pointers null, so this test also covers the uses of screen
    // further down.
    if (!content || !element) {
        Engine::Console::Error("BackendController: the leaderboard screen has no table to fill");
        return;
    }
    // A missing child or Text component is logged and skipped, so the row's other labels are still
    // filled.
    const auto setLabel = [](Engine::SceneObject& row, int index, std::string text) {
        Engine::SceneObject* child = row.GetChild(index);
        Engine::Text* label = child ? child->GetComponent<Engine::Text>() : nullptr;
        if (label) {
            label->text = std::move(text);
        } else {
            Engine::Console::Error("Leaderboard row " + row.name() + " has no label " +
                                   std::to_string(index));
        }
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LeaderboardEntry& entry = entries[i];
        Engine::SceneObject& row = scene().Instantiate(*element, content);
        setLabel(row, 0, std::to_string(i + 1) + ".");
        const bool mine = entry.playerId == MyPlayerID;
        setLabel(row, 1, mine ? entry.displayName + " (You)" : entry.displayName);
        // Only the player's row is recoloured, and only when its root has an Image; the others
        // keep the element's own colour.
        if (Engine::Image* image = mine ? row.GetComponent<Engine::Image>() : nullptr)
            image->color = screen->playerRowColour;
        setLabel(row, 2, std::to_string(entry.statValue));
        // Resets whatever scale, rotation and depth the row got when it was instantiated under the
        // content; x and y are kept.
        Engine::Transform& t = row.transform();
        t.SetLocalScale({1.0f, 1.0f, 1.0f});
        t.SetLocalRotation(Engine::IdentityRotation());
        Engine::Vector3 position = t.localPosition();
        position.z = 0.0f;
        t.SetLocalPosition(position);
    }
    // Called for filled tables as well, so that an earlier empty state is reset.
    screen->ShowEmptyBoard(entries.empty());
}

}  // namespace Framework
