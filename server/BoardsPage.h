#pragma once
// The public leaderboard page, GET /boards: the all-time and this week's top 100 of the title
// as plain HTML, readable without script on a phone and a desktop. Every name is escaped, and
// the page forbids anything but its own style (a content security policy with the style's
// hash), so no name a player picks can run or load anything. The page is made at most once per
// CacheTime whatever the number of views, so the store pays for one read per few seconds.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "HttpServer.h"

namespace Backend {
class BackendService;
}

namespace Server {

class BoardsPage {
public:
    static constexpr std::chrono::seconds CacheTime{5};
    static constexpr int Rows = 100;

    BoardsPage(std::shared_ptr<Backend::BackendService> service, std::string titleId);

    // The page (200), or a short page saying the boards are unavailable (503, not kept).
    void Answer(HttpResponse& response);

    // &, <, >, " and ' as character references.
    static std::string Escape(std::string_view text);

private:
    std::shared_ptr<Backend::BackendService> service_;
    std::string titleId_;
    std::mutex mutex_;  // one page made at a time; the others wait and take it
    std::string page_;
    std::chrono::steady_clock::time_point madeAt_{};
};

}  // namespace Server
