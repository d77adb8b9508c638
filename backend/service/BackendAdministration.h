#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/IsoWeek.h"
#include "storage/BackendStore.h"

namespace Backend {

// An operator's commands on the back end (racer-server admin), with the same rules as the
// game's requests where they overlap: a new name passes the check of the game's rename and must
// be free; a banned player's scores leave every board and its pushes are refused until it is
// unbanned; a score is removed from, or reset on, one board. Each change is made in the store of
// record in one transaction, then on the boards' copy (when the boards have one): set there at
// once, and looked at again a moment later, so that a push under way at the moment of the change
// cannot leave the copy wrong (the copy is then no longer trusted, and rebuilt by the servers'
// healer). Never throws: a store that fails answers Refused with its reason.
class BackendAdministration {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        std::string allTimeStatistic = "AllTimeLeaderboard";
        std::string weeklyStatistic = "WeeklyLeaderboard";
        Clock clock;  // the current week's clock; the system clock when empty
        // How long after a change the boards' copy is looked at again (the time a push under way
        // at the change needs to reach the copy).
        std::chrono::milliseconds settle{1500};
        // Whether other processes' pushes may write while a ban is made (a database shared by
        // servers: the ban takes aside again, after the settle time, what a push under way wrote).
        bool sharedWriters = false;
    };

    // Done: exit 0. Refused: the request is sound but cannot be done (no such player, the name
    // is taken, nothing to remove, the store failed): exit 1. BadInput: the request itself is
    // wrong (a name the game would refuse, a value out of range): exit 2. Nothing changes unless
    // Done.
    enum class Status { Done = 0, Refused = 1, BadInput = 2 };
    struct Result {
        Status status = Status::Done;
        std::string message;
        std::string playerId;  // the player acted on, when found
    };

    // A board as an operator names it: "all-time", or "weekly" for a week ("" for the current
    // one, else YYYY-Www).
    struct Board {
        std::string statistic;
        int period = 0;
        std::string name;  // as the operator reads it: "all-time", "weekly 2027-W01"
    };

    BackendAdministration(std::shared_ptr<AdministeredStore> admin, std::shared_ptr<AccountStore> accounts,
                          std::shared_ptr<LeaderboardStore> boards, Options options);

    // The board, or the reason it is no board (BadInput).
    std::optional<Board> ParseBoard(std::string_view board, std::string_view week, std::string& error) const;
    static std::optional<IsoWeek> ParseWeek(std::string_view text);
    static std::string WeekText(int period);

    // The player an operator means: the player of that identifier, else the one whose name is
    // that (ignoring letter case). Refused when none is.
    Result Resolve(std::string_view titleId, std::string_view player);

    std::vector<PlayerSummary> List(std::string_view titleId, std::string_view afterId, int limit);
    std::vector<PlayerSummary> Find(std::string_view titleId, std::string_view text, int limit);

    Result Rename(std::string_view titleId, std::string_view player, std::string_view name);
    Result Ban(std::string_view titleId, std::string_view player);
    Result Unban(std::string_view titleId, std::string_view player);
    Result RemoveScore(std::string_view titleId, std::string_view player, const Board& board);
    Result ResetScore(std::string_view titleId, std::string_view player, const Board& board, int value);

    // Letter case does not count when names are compared: the name's folded form.
    static std::string NameKey(std::string_view name);

private:
    std::chrono::system_clock::time_point Now() const;
    // Runs `body`; a store failure becomes a Refused result with its reason.
    template <class Body>
    Result Guarded(Body body);
    // After the settle time, whether the copy still shows what the store holds for the player on
    // each board; a copy that does not is no longer trusted (the healer rebuilds it): false.
    bool ConfirmCopy(std::string_view titleId, std::string_view playerId,
                     const std::vector<BoardKey>& boards);
    // The words added to an answer when the boards' copy had to be given up.
    static std::string CopyNote(bool kept);

    std::shared_ptr<AdministeredStore> admin_;
    std::shared_ptr<AccountStore> accounts_;
    std::shared_ptr<LeaderboardStore> boards_;
    Options options_;
};

}  // namespace Backend
