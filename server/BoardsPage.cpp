/*
 * Renders the all-time and weekly leaderboards as one HTML page and keeps it in memory. Answer
 * rebuilds the page under a mutex when none exists or it has reached CacheTime, and otherwise
 * sends the stored copy. The helpers build the tables, the dates and the response headers,
 * including a content policy that admits the page's inline style by its hash. When the service is
 * absent or a board cannot be read, a short 503 page goes out instead.
 */
#include "BoardsPage.h"

#include <fmt/format.h>
#include <sodium.h>

#include <ctime>
#include <vector>

#include "service/BackendService.h"
#include "service/IsoWeek.h"

namespace Server {

namespace {

// The page's only style. Narrow screens get one column, wide ones the two boards side by side.
constexpr std::string_view Style =
    "body{margin:0;font-family:system-ui,sans-serif;background:#10141c;color:#e8ecf2}"
    "header{padding:16px 20px;background:#1c2433}h1{margin:0;font-size:1.5rem}"
    "header p{margin:4px 0 0;color:#9fb0c8;font-size:.9rem}"
    "main{display:grid;gap:16px;padding:16px;grid-template-columns:1fr;max-width:1200px;margin:0 auto}"
    "@media (min-width:800px){main{grid-template-columns:1fr 1fr}}"
    "section{background:#182030;border-radius:8px;padding:12px}h2{margin:4px 0 2px;font-size:1.2rem}"
    ".dates{margin:0 0 8px;color:#9fb0c8;font-size:.9rem}"
    "table{width:100%;border-collapse:collapse;font-size:1rem}"
    "th,td{padding:6px 8px;text-align:left;border-bottom:1px solid #26324a}"
    "th{color:#9fb0c8;font-weight:600}td.rank,td.score,th.score{text-align:right}"
    "td.rank{width:3em;color:#9fb0c8}td.name{overflow-wrap:anywhere}"
    "td.score{font-variant-numeric:tabular-nums;font-weight:600}.none{color:#7d8aa0;font-style:italic}";

// The browser hashes the exact text between the style tags, so Style must be inserted there
// unchanged, without even a space around it. The encoded length counts the terminating zero: 32
// hash bytes give 44 characters plus one, so `text` converts as a C string.
std::string StyleHash() {
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(Style.data()), Style.size());
    char text[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, hash, sizeof hash, sodium_base64_VARIANT_ORIGINAL);
    return text;
}

// Built once, on first use; initialization of a local static is thread-safe in C++. Since
// default-src is 'none', a script, image or style attribute added to the page would be blocked
// until the policy names it.
const std::string& SecurityPolicy() {
    static const std::string policy = "default-src 'none'; style-src 'sha256-" + StyleHash() +
                                      "'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
    return policy;
}

// The formatted text must fit in 64 bytes with its terminating zero, because strftime leaves the
// buffer unspecified when it does not. The longest date used here, such as "Monday 30 September
// 2024", takes 24 characters.
std::string Date(std::chrono::system_clock::time_point moment, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

// `id` goes into the markup unescaped, so pass only fixed names such as "weekly". An empty board
// becomes a paragraph with the id "weekly-empty" instead of a table.
std::string Table(const std::string& id, const std::vector<Backend::LeaderboardEntry>& rows) {
    if (rows.empty()) return fmt::format("<p class=\"none\" id=\"{}-empty\">No scores yet.</p>", id);
    std::string html = fmt::format(
        "<table id=\"{}\"><thead><tr><th>#</th><th>Name</th><th "
        "class=\"score\">Score</th></tr></thead><tbody>",
        id);
    for (const Backend::LeaderboardEntry& row : rows) {
        // The placeholder is markup and must not be escaped, whereas a player's name must be, so
        // escaping happens in this choice and not at the insertion below.
        const std::string name = row.displayName.empty() ? "<span class=\"none\">(no name)</span>"
                                                         : BoardsPage::Escape(row.displayName);
        // Positions count from zero, so position 0 is shown as rank 1.
        html += fmt::format(
            "<tr><td class=\"rank\">{}</td><td class=\"name\">{}</td><td class=\"score\">{}</td></tr>",
            row.position + 1, name, row.statValue);
    }
    return html + "</tbody></table>";
}

void Headers(HttpResponse& response) {
    response.contentType = "text/html; charset=utf-8";
    response.headers.emplace_back("Content-Security-Policy", SecurityPolicy());
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
}

}  // namespace

BoardsPage::BoardsPage(std::shared_ptr<Backend::BackendService> service, std::string titleId)
    : service_(std::move(service)), titleId_(std::move(titleId)) {}

// One pass over the input, so the ampersands it writes are not escaped again: "a<b&c" gives
// "a&lt;b&amp;c". Text that is already escaped would be escaped twice. Both quote characters are
// covered, so the result also fits inside a quoted attribute.
std::string BoardsPage::Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

void BoardsPage::Answer(HttpResponse& response) {
    Headers(response);
    if (!service_) {
        response.status = 503;
        response.body =
            "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Racer "
            "leaderboards</title></head><body><p>The leaderboards are unavailable right "
            "now.</p></body></html>";
        return;
    }
    // Held through the store queries as well, so when the page expires, requests arriving together
    // wait for one rebuild and then share its result. It guards page_ and madeAt_.
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // The empty test forces the first build, when madeAt_ does not yet describe a page. Ages come
    // from the steady clock, so setting the system time does not affect them.
    if (page_.empty() || now - madeAt_ >= CacheTime) {
        const bool served = service_ != nullptr;
        const auto allTime = service_->PublicLeaderboard(titleId_, "AllTimeLeaderboard", Rows);
        const auto weekly = service_->PublicLeaderboard(titleId_, "WeeklyLeaderboard", Rows);
        // One failed board fails the whole page. page_ and madeAt_ stay as they were, so the next
        // request queries again, and no-store keeps caches from holding on to the failure.
        if (!served || !allTime.ok() || !weekly.ok()) {
            response.status = 503;
            response.headers.emplace_back("Cache-Control", "no-store");
            response.body =
                "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Racer "
                "leaderboards</title></head><body><p>The leaderboards are unavailable right now. Try again "
                "in a "
                "minute.</p></body></html>";
            return;
        }
        // The week's Monday and Sunday (ISO weeks, UTC) by the service's own clock.
        const auto moment = service_->CurrentTime();
        const auto day = std::chrono::floor<std::chrono::days>(moment);
        const std::chrono::weekday weekday{day};
        // c_encoding counts Sunday as 0, so adding 6 modulo 7 gives the days since Monday:
        // Wednesday (3 + 6) % 7 = 2, Sunday (0 + 6) % 7 = 6.
        const auto monday = day - std::chrono::days{(weekday.c_encoding() + 6) % 7};
        const auto sunday = monday + std::chrono::days{6};
        // An ISO week has its own year, which can differ from the calendar's around New Year:
        // Monday 30 December 2024 lies in week 1 of 2025.
        const Backend::IsoWeek week = Backend::IsoWeekOf(moment);
        // Style is passed as an argument because its braces would be read as placeholders in the
        // format string. The arguments follow the order of the placeholders, so the two must be
        // changed together.
        page_ = fmt::format(
            "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<meta http-equiv=\"refresh\" content=\"60\"><title>Racer "
            "leaderboards</title><style>{}</style></head>"
            "<body><header><h1>Racer leaderboards</h1><p>The top {} players, updated {} "
            "UTC</p></header><main>"
            "<section aria-labelledby=\"all-time-title\"><h2 id=\"all-time-title\">All time</h2>"
            "<p class=\"dates\">Every score since the start</p>{}</section>"
            "<section aria-labelledby=\"weekly-title\"><h2 id=\"weekly-title\">This week</h2>"
            "<p class=\"dates\" id=\"week-dates\">Week {} of {}: <time datetime=\"{}\">{}</time> to "
            "<time datetime=\"{}\">{}</time></p>{}</section></main></body></html>",
            Style, Rows, Date(moment, "%Y-%m-%d %H:%M:%S"), Table("all-time", allTime.result->leaderboard),
            week.week, week.year, Date(monday, "%Y-%m-%d"), Date(monday, "Monday %d %B %Y"),
            Date(sunday, "%Y-%m-%d"), Date(sunday, "Sunday %d %B %Y"),
            Table("weekly", weekly.result->leaderboard));
        // `now` was read before the queries, so the time spent building counts towards the page's
        // age.
        madeAt_ = now;
    }
    response.status = 200;
    // max-age is in seconds, so count() fits only while CacheTime is counted in seconds.
    response.headers.emplace_back("Cache-Control", fmt::format("public, max-age={}", CacheTime.count()));
    response.body = page_;
}

}  // namespace Server
