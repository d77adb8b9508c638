/*
 * Carries out an operator's requests on a title's players and scores: finding players, renaming,
 * banning and unbanning them, and removing or resetting a score. A request that changes something
 * first resolves the given identifier or name to one player, then runs its steps under a guard
 * that turns a missing store or an exception into a refusal. Bans and score changes go to the
 * administered store first and then, board by board, to the boards' copy. Depending on how the
 * boards are fed, the copy is looked at again after a settling wait. A copy that could not be kept
 * right does not undo the change: the result stays Done and its message carries a note.
 */
#include "service/BackendAdministration.h"

#include <algorithm>
#include <set>
#include <thread>

#include "service/BackendService.h"

namespace Backend {

namespace {

using Status = BackendAdministration::Status;
using Result = BackendAdministration::Result;

Result Refused(std::string message, std::string playerId = {}) {
    return {Status::Refused, std::move(message), std::move(playerId)};
}

// A player as an operator reads it in a message: the identifier, and the name when there is one.
std::string Shown(const PlayerSummary& player) {
    return player.displayName ? player.playerId + " (" + *player.displayName + ")" : player.playerId;
}

std::string Scores(std::size_t count) {
    return count == 1 ? "1 score" : std::to_string(count) + " scores";
}

}  // namespace

// Any of the stores may be null here: Guarded tests all three before it runs a body.
BackendAdministration::BackendAdministration(std::shared_ptr<AdministeredStore> admin,
                                             std::shared_ptr<AccountStore> accounts,
                                             std::shared_ptr<LeaderboardStore> boards, Options options)
    : admin_(std::move(admin)),
      accounts_(std::move(accounts)),
      boards_(std::move(boards)),
      options_(std::move(options)) {}

// The clock option, when set, replaces the system clock, which fixes the week that ParseBoard
// takes as the current one.
std::chrono::system_clock::time_point BackendAdministration::Now() const {
    return options_.clock ? options_.clock() : std::chrono::system_clock::now();
}

// Folds only A to Z, without the locale, so "Ada" and "ADA" both give "ada" and other bytes stay
// as they are. Rename stores the key made here and Resolve looks names up by it, so a change to
// the folding would leave names already stored under keys that no longer match.
std::string BackendAdministration::NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::optional<IsoWeek> BackendAdministration::ParseWeek(std::string_view text) {
    // YYYY-Www, the week of one or two digits.
    if (text.size() < 7 || text.size() > 8 || text[4] != '-' || (text[5] != 'W' && text[5] != 'w'))
        return std::nullopt;
    const auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Must come before std::stoi, which throws on text without a number and would accept a sign or
    // leading blanks. With at most four digits the value cannot overflow either.
    if (!digits(text.substr(0, 4)) || !digits(text.substr(6))) return std::nullopt;
    const IsoWeek week{std::stoi(std::string(text.substr(0, 4))), std::stoi(std::string(text.substr(6)))};
    if (week.year < 1970 || week.week < 1 || week.week > 53) return std::nullopt;
    // Week 53 exists only in some years: the Thursday of the week must fall in the week's year.
    using namespace std::chrono;
    // January 4 always lies in ISO week 1, so the Monday on or before it starts the year's first
    // week, even when that Monday falls in the old year.
    const sys_days fourth = sys_days{year{week.year} / January / 4};
    const sys_days monday = fourth - days{static_cast<int>(weekday{fourth}.iso_encoding()) - 1};
    // Counts forward from week 1 and asks which week that day belongs to. 2026-W53 starts on
    // 2026-12-28 and comes back as itself; 2027-W53 would start on 2028-01-03, which is 2028-W01,
    // so it is turned down.
    if (IsoWeekOf(monday + days{7 * (week.week - 1)}) != week) return std::nullopt;
    return week;
}

// A period holds the year times 100 plus the week: 202701 gives "2027-W01".
std::string BackendAdministration::WeekText(int period) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-W%02d", period / 100, period % 100);
    return text;
}

// Sets the error only when it returns nothing; on success the caller's string is left as it was.
// The all-time board has period 0, the weekly one the key of its week.
std::optional<BackendAdministration::Board> BackendAdministration::ParseBoard(std::string_view board,
                                                                              std::string_view week,
                                                                              std::string& error) const {
    if (board == "all-time") {
        if (!week.empty()) {
            error = "--week is for the weekly board only";
            return std::nullopt;
        }
        return Board{options_.allTimeStatistic, 0, "all-time"};
    }
    if (board == "weekly") {
        // Without a week given, the board is that of the week running now.
        IsoWeek chosen = IsoWeekOf(Now());
        if (!week.empty()) {
            const std::optional<IsoWeek> parsed = ParseWeek(week);
            if (!parsed) {
                // The operator's text is quoted back cut to 20 characters, so a long argument
                // cannot swamp the message.
                error = "--week must be an ISO week such as 2027-W01, not \"" +
                        std::string(week.substr(0, 20)) + "\"";
                return std::nullopt;
            }
            chosen = *parsed;
        }
        return Board{options_.weeklyStatistic, chosen.Key(), "weekly " + WeekText(chosen.Key())};
    }
    error = board.empty()
                ? "--board all-time|weekly is needed"
                : "--board must be all-time or weekly, not \"" + std::string(board.substr(0, 20)) + "\"";
    return std::nullopt;
}

// An exception ends the body where it was thrown: steps already done stay done, and the caller
// gets a refusal with the failure's text and no player identifier.
template <class Body>
Result BackendAdministration::Guarded(Body body) {
    if (!admin_ || !accounts_ || !boards_) return Refused("the store is unavailable");
    try {
        return body();
    } catch (const std::exception& failure) {
        return Refused(std::string("the store failed: ") + failure.what());
    }
}

// The identifier is tried before the name, so a text that is one player's identifier and another's
// name means the first. On Done, playerId is what the later steps work with, while the message is
// the player's text for their reports: identifier and name when found by identifier, the
// identifier alone when found by name.
Result BackendAdministration::Resolve(std::string_view titleId, std::string_view player) {
    return Guarded([&]() -> Result {
        if (player.empty()) return {Status::BadInput, "no player named", {}};
        if (auto found = admin_->Player(titleId, player))
            return {Status::Done, Shown(*found), found->playerId};
        if (auto named = admin_->PlayerNamed(titleId, NameKey(player))) return {Status::Done, *named, *named};
        return Refused("no player has the identifier or the name \"" + std::string(player.substr(0, 40)) +
                       "\"");
    });
}

// The returned list has no status to carry a refusal, so a store's exception passes on to the
// caller.
std::vector<PlayerSummary> BackendAdministration::List(std::string_view titleId, std::string_view afterId,
                                                       int limit) {
    return admin_->ListPlayers(titleId, afterId, limit);
}

// Hands the store both the text as typed and its folded key, so it can match identifiers by the
// one and names by the other.
std::vector<PlayerSummary> BackendAdministration::Find(std::string_view titleId, std::string_view text,
                                                       int limit) {
    return admin_->FindPlayers(titleId, text, NameKey(text), limit);
}

// The name is checked before the player is looked up, so an unfit name is answered as bad input
// without touching a store.
Result BackendAdministration::Rename(std::string_view titleId, std::string_view player,
                                     std::string_view name) {
    if (!BackendService::IsValidDisplayName(name))
        return {Status::BadInput,
                "a display name has 3 to 25 printable characters (letters, digits, blanks and signs of plain "
                "ASCII), as the game's rename asks",
                {}};
    Result found = Resolve(titleId, player);
    if (found.status != Status::Done) return found;
    return Guarded([&]() -> Result {
        switch (accounts_->SetDisplayName(titleId, found.playerId, name, NameKey(name))) {
            case NameChange::Set:
                return {Status::Done, "renamed " + found.playerId + " to \"" + std::string(name) + "\"",
                        found.playerId};
            case NameChange::Taken:
                return Refused("the name \"" + std::string(name) + "\" is taken by another player",
                               found.playerId);
            // The player was there when resolved but not at the write; this leaves the switch for
            // the refusal below it.
            case NameChange::NoPlayer:
                break;
        }
        return Refused("no player " + found.playerId, found.playerId);
    });
}

// The note begins with a blank because callers append it straight to a finished sentence.
std::string BackendAdministration::CopyNote(bool kept) {
    return kept ? ""
                : " (the boards' copy in Redis could not be kept right: it is no longer trusted, and the "
                  "servers rebuild it from PostgreSQL by themselves)";
}

// Waits for writes under way to land, then compares the copy with what the store holds now, not
// with what the caller wrote. A change made during the wait is thus confirmed as it stands instead
// of being overwritten with an older value.
bool BackendAdministration::ConfirmCopy(std::string_view titleId, std::string_view playerId,
                                        const std::vector<BoardKey>& boards) {
    bool kept = true;
    std::this_thread::sleep_for(options_.settle);
    const std::optional<PlayerSummary> player = admin_->Player(titleId, playerId);
    for (const BoardKey& board : boards) {
        std::optional<BoardPlace> place;
        // A missing or banned player has no place on a board, so the empty place is what gets
        // confirmed.
        if (player && !player->banned) {
            const std::optional<StatisticEntry> row = admin_->Statistic(titleId, playerId, board.statistic);
            // The row is looked up by statistic alone and may belong to another period: a row of
            // 202702 gives no place on the board of 202701.
            if (row && row->period == board.period) place = BoardPlace{row->value, row->sequence};
        }
        // The call stands left of the && so that it runs for each board; the other way round, the
        // first failure would skip the rest.
        kept = boards_->Confirm(board, playerId, place) && kept;
    }
    return kept;
}

// Banning a banned player is not refused: the steps run again, which takes off any score still
// found, and the message says that the ban was there already.
Result BackendAdministration::Ban(std::string_view titleId, std::string_view player) {
    Result found = Resolve(titleId, player);
    if (found.status != Status::Done) return found;
    return Guarded([&]() -> Result {
        // Read before SetBanned, which would make the answer always true.
        const bool wasBanned = admin_->Player(titleId, found.playerId).value_or(PlayerSummary{}).banned;
        std::vector<StatisticEntry> moved;
        if (!admin_->SetBanned(titleId, found.playerId, true, moved))
            return Refused("no player " + found.playerId);
        std::vector<BoardKey> touched;
        bool kept = true;
        for (const StatisticEntry& row : moved) {
            touched.push_back({std::string(titleId), row.name, row.period});
            // No place means the player is taken off that board.
            kept = boards_->Correct(touched.back(), found.playerId, std::nullopt) && kept;
        }
        if (!boards_->ShowsRaisedStatistics() || options_.sharedWriters) {
            // A push that passed the check as the ban was made may have written its raise since:
            // taken aside again, and the copy looked at.
            std::this_thread::sleep_for(options_.settle);
            admin_->SetBanned(titleId, found.playerId, true, moved);
            for (const StatisticEntry& row : moved) {
                touched.push_back({std::string(titleId), row.name, row.period});
                kept = boards_->Correct(touched.back(), found.playerId, std::nullopt) && kept;
            }
            // A ban expects no place on any touched board, so this confirms emptiness directly,
            // without reading the player again as ConfirmCopy does.
            for (const BoardKey& board : touched)
                kept = boards_->Confirm(board, found.playerId, std::nullopt) && kept;
        }
        // Both passes can touch the same board, so boards are counted by statistic and period:
        // A/0, A/0 and B/202701 count as 2 scores.
        std::set<std::string> names;
        for (const BoardKey& board : touched)
            names.insert(board.statistic + "/" + std::to_string(board.period));
        return {Status::Done,
                (wasBanned ? "banned " + found.message + " (already banned); "
                           : "banned " + found.message + "; ") +
                    Scores(names.size()) + " taken off the boards, its pushes refused from now on" +
                    CopyNote(kept),
                found.playerId};
    });
}

// Unlike a second ban, unbanning a player who is not banned is refused, and nothing is written.
Result BackendAdministration::Unban(std::string_view titleId, std::string_view player) {
    Result found = Resolve(titleId, player);
    if (found.status != Status::Done) return found;
    return Guarded([&]() -> Result {
        const bool wasBanned = admin_->Player(titleId, found.playerId).value_or(PlayerSummary{}).banned;
        if (!wasBanned) return Refused(found.message + " is not banned", found.playerId);
        std::vector<StatisticEntry> moved;
        if (!admin_->SetBanned(titleId, found.playerId, false, moved))
            return Refused("no player " + found.playerId);
        std::vector<BoardKey> touched;
        bool kept = true;
        for (const StatisticEntry& row : moved) {
            touched.push_back({std::string(titleId), row.name, row.period});
            // Each score returns with the value and sequence of its stored row, so the copy's
            // place agrees with the store's.
            kept =
                boards_->Correct(touched.back(), found.playerId, BoardPlace{row.value, row.sequence}) && kept;
        }
        // Runs after all the boards are corrected, so one wait serves them all.
        if (!boards_->ShowsRaisedStatistics()) kept = ConfirmCopy(titleId, found.playerId, touched) && kept;
        return {Status::Done,
                "unbanned " + found.message + "; " + Scores(moved.size()) + " back on the boards" +
                    CopyNote(kept),
                found.playerId};
    });
}

Result BackendAdministration::RemoveScore(std::string_view titleId, std::string_view player,
                                          const Board& board) {
    Result found = Resolve(titleId, player);
    if (found.status != Status::Done) return found;
    return Guarded([&]() -> Result {
        // A ban has already moved the scores aside, so this gives the real reason instead of
        // saying that there is no score.
        if (admin_->Player(titleId, found.playerId).value_or(PlayerSummary{}).banned)
            return Refused(found.message + " is banned: its scores are off the boards already",
                           found.playerId);
        // The removed row comes back because its value is needed for the message once it is gone
        // from the store.
        const std::optional<StatisticEntry> removed =
            admin_->RemoveStatistic(titleId, found.playerId, board.statistic, board.period);
        if (!removed)
            return Refused(found.message + " has no score on the " + board.name + " board", found.playerId);
        const BoardKey key{std::string(titleId), board.statistic, board.period};
        bool kept = boards_->Correct(key, found.playerId, std::nullopt);
        if (!boards_->ShowsRaisedStatistics()) kept = ConfirmCopy(titleId, found.playerId, {key}) && kept;
        return {Status::Done,
                "removed the score " + std::to_string(removed->value) + " of " + found.message +
                    " from the " + board.name + " board" + CopyNote(kept),
                found.playerId};
    });
}

// A score of 0 is allowed and keeps the player's row, where RemoveScore takes it away. A negative
// value is turned down before any lookup.
Result BackendAdministration::ResetScore(std::string_view titleId, std::string_view player,
                                         const Board& board, int value) {
    if (value < 0) return {Status::BadInput, "--to must be a score from 0 up", {}};
    Result found = Resolve(titleId, player);
    if (found.status != Status::Done) return found;
    return Guarded([&]() -> Result {
        if (admin_->Player(titleId, found.playerId).value_or(PlayerSummary{}).banned)
            return Refused(found.message + " is banned: unban it first", found.playerId);
        // Read ahead of the write, since afterwards the old value for the message would be lost.
        const std::optional<StatisticEntry> before =
            admin_->Statistic(titleId, found.playerId, board.statistic);
        const std::optional<StatisticEntry> written =
            admin_->ResetStatistic(titleId, found.playerId, board.statistic, board.period, value);
        if (!written)
            return Refused(found.message + " has no score on the " + board.name + " board", found.playerId);
        const BoardKey key{std::string(titleId), board.statistic, board.period};
        // The place uses the sequence from the row just written, not the one in the earlier
        // reading, so that it matches the store when the copy is confirmed.
        bool kept = boards_->Correct(key, found.playerId, BoardPlace{written->value, written->sequence});
        if (!boards_->ShowsRaisedStatistics()) kept = ConfirmCopy(titleId, found.playerId, {key}) && kept;
        return {Status::Done,
                "reset the score of " + found.message + " on the " + board.name + " board from " +
                    std::to_string(before ? before->value : 0) + " to " + std::to_string(value) +
                    CopyNote(kept),
                found.playerId};
    });
}

}  // namespace Backend
