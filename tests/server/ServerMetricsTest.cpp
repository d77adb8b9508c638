// racer-server observed: /metrics in the Prometheus text format moves with the requests it
// answers, and the request log names each one by time, client, request id and operation, and
// never by ticket or device.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/BackendEngines.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;

// The value of one series of a scrape ("name{labels}"), 0 when it is not there.
double Series(const std::string& scrape, const std::string& series) {
    std::istringstream lines(scrape);
    // The series must start the line and be followed by a space, so a name does not match a longer
    // name or the same name with labels. Reading 0 for a missing series lets a counter that
    // appears only after its first event be compared with an earlier scrape.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(series + " ", 0) == 0) return std::stod(line.substr(series.size() + 1));
    return 0;
}

std::string Scrape(httplib::Client& http) {
    const auto answer = http.Get("/metrics");
    // A failed scrape becomes an empty text, in which every series reads as 0, so a loop waiting
    // for a value simply tries again.
    if (!answer || answer->status != 200) return "";
    // Only the beginning is compared, which leaves room for a charset after the version.
    EXPECT_EQ(answer->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
    return answer->body;
}

class ServerMetricsTest : public ::testing::Test {
protected:
    TestSupport::TempFolder folder_{"racer-server-metrics"};

    std::unique_ptr<httplib::Client> Client(const TestSupport::ServerProcess& server) {
        auto http = std::make_unique<httplib::Client>(server.url());
        http->set_keep_alive(true);
        http->set_read_timeout(60);
        return http;
    }
};

// Takes one scrape, sends a known set of requests, takes another and checks the differences
// against what the client counted itself. The log is read at the end, after the server has
// stopped.
TEST_F(ServerMetricsTest, TheCountersMoveWithTheAnswersAndTheLogNamesEachRequest) {
    TestSupport::ServerProcess server(
        RACER_SERVER_PATH, {"--db", "sqlite:" + (folder_.path() / "server.db").string(), "--listen",
                            "127.0.0.1:0", "--log-format", "json", "--session-rate", "1"});
    ASSERT_TRUE(server.Running()) << server.Output();
    auto http = Client(server);
    const std::string before = Scrape(*http);
    ASSERT_FALSE(before.empty());

    const auto login = http->Post("/v1/LoginWithDeviceId",
                                  R"({"titleId":"VRACER","deviceId":"secret-device-7","createAccount":true})",
                                  "application/json");
    ASSERT_TRUE(login && login->status == 200);
    // Kept to find this request's own line in the log later.
    const std::string requestId = login->get_header_value("X-Request-Id");
    EXPECT_FALSE(requestId.empty());
    const std::string ticket = json::parse(login->body).value("sessionTicket", "");
    // Bursts of 40 in a session at one request a second: the rest are refused with 429.
    httplib::Headers headers{{"Authorization", "Bearer " + ticket}};
    int refused = 0;
    for (int i = 0; i < 60; ++i) {
        const auto answer = http->Post("/v1/GetPlayerStatistics", headers, "{}", "application/json");
        ASSERT_TRUE(answer);
        // The comparison adds 1 for a refused request and 0 for any other.
        refused += answer->status == 429;
    }
    // With 40 at once and one more each second, all 60 would pass only if the loop took about 20
    // seconds. How many are refused depends on the speed of the machine, so the checks below use
    // this count and no fixed number.
    EXPECT_GT(refused, 0);
    // Its answer is not looked at here; it is sent for the counter and the log line checked below.
    http->Post("/v1/NoSuchOperation", "{}", "application/json");

    const std::string after = Scrape(*http);
    // The difference between the scrapes leaves out whatever was counted before the test's own
    // requests.
    const auto moved = [&](const std::string& series) {
        return Series(after, series) - Series(before, series);
    };
    EXPECT_EQ(moved(R"(racer_server_requests_total{operation="LoginWithDeviceId",status="200"})"), 1);
    // The two statuses together must give the 60 requests sent, so an answer with a third status
    // would show as a gap.
    EXPECT_EQ(moved(R"(racer_server_requests_total{operation="GetPlayerStatistics",status="200"})") +
                  moved(R"(racer_server_requests_total{operation="GetPlayerStatistics",status="429"})"),
              60);
    EXPECT_EQ(moved(R"(racer_server_requests_total{operation="GetPlayerStatistics",status="429"})"), refused);
    // The login and the unknown operation must not add to this counter.
    EXPECT_EQ(moved("racer_server_rate_limited_total"), refused);
    // The request is counted under unknown and not under the name taken from its path, so a
    // made-up path does not show up as an operation of its own.
    EXPECT_EQ(moved(R"(racer_server_requests_total{operation="unknown",status="404"})"), 1);
    // Refused requests are timed as well, otherwise this would be 60 less the refused ones. The
    // +Inf bucket below takes in every duration and so must equal the count.
    EXPECT_EQ(moved(R"(racer_server_request_duration_seconds_count{operation="GetPlayerStatistics"})"), 60);
    EXPECT_EQ(
        moved(R"(racer_server_request_duration_seconds_bucket{operation="GetPlayerStatistics",le="+Inf"})"),
        60);
    EXPECT_GT(moved(R"(racer_server_request_duration_seconds_sum{operation="GetPlayerStatistics"})"), 0);
    // Two scrapes were made, but the second was written before it was counted itself, so it shows
    // just the first.
    EXPECT_EQ(Series(after, R"(racer_server_requests_total{operation="metrics",status="200"})"), 1);
    // The connection that carries the scrape is open while it is answered, so the number cannot be
    // 0.
    EXPECT_GE(Series(after, "racer_server_open_connections"), 1);
    EXPECT_EQ(after.find("racer_server_redis_trusted"), std::string::npos) << "no Redis, no Redis series";
    // A bucket never holds more than the ones above it (the counts are cumulative).
    EXPECT_LE(
        Series(after,
               R"(racer_server_request_duration_seconds_bucket{operation="GetPlayerStatistics",le="0.001"})"),
        Series(after,
               R"(racer_server_request_duration_seconds_bucket{operation="GetPlayerStatistics",le="0.01"})"));

    // The log line can come later than the answer. This waits for the line of the last POST before
    // the server is stopped and its output read as a whole.
    ASSERT_TRUE(server.WaitForOutput(R"("operation":"unknown")"));
    EXPECT_EQ(server.Stop(), 0);
    const std::string log = server.Output();
    EXPECT_EQ(log.find(ticket), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-device-7"), std::string::npos) << log;
    // Without this flag the test would pass with no line checked if the request id never appeared.
    bool found = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // Output that does not begin with a brace is not a log entry and is passed over. A line
        // that does begin with one must be complete JSON.
        if (line.empty() || line[0] != '{') continue;
        const json entry = json::parse(line, nullptr, false);
        ASSERT_FALSE(entry.is_discarded()) << line;
        // Stands before the request id is compared, so the time format, UTC with milliseconds, is
        // checked on all entries and not just on the login's.
        EXPECT_TRUE(std::regex_match(entry.value("time", ""),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
            << line;
        if (entry.value("request_id", "") != requestId) continue;
        found = true;
        EXPECT_EQ(entry.value("operation", ""), "LoginWithDeviceId");
        EXPECT_EQ(entry.value("client", ""), "127.0.0.1");
        EXPECT_EQ(entry.value("status", 0), 200);
        EXPECT_TRUE(entry.contains("ms"));
    }
    EXPECT_TRUE(found) << "no log line with the request id " << requestId << "\n" << log;
}

// Starts the server without --log-format, so this is the form of the log used by default.
TEST_F(ServerMetricsTest, ThePlainLogLineHoldsTimeClientIdAndOperation) {
    TestSupport::ServerProcess server(
        RACER_SERVER_PATH,
        {"--db", "sqlite:" + (folder_.path() / "server.db").string(), "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(server.Running()) << server.Output();
    auto http = Client(server);
    // The query is there to be left out: the line must show the path alone, as people may put a
    // ticket in an address.
    const auto answer = http->Get("/readyz?ticket=hidden-in-a-query");
    ASSERT_TRUE(answer);
    const std::string id = answer->get_header_value("X-Request-Id");
    ASSERT_TRUE(server.WaitForOutput(id));
    EXPECT_EQ(server.Stop(), 0);
    // The id goes into the pattern as it is, so it must hold no character with a meaning in a
    // regular expression. The space after the path makes a logged query fail the match.
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 )" + id +
                          R"( GET /readyz 200 \d+\.\dms)");
    EXPECT_TRUE(std::regex_search(server.Output(), line)) << server.Output();
    EXPECT_EQ(server.Output().find("hidden-in-a-query"), std::string::npos);
}

// With Redis in front of PostgreSQL, the copy's state and the healer's last rebuild.
TEST_F(ServerMetricsTest, TheBoardsCopyInRedisAndItsRebuildAreShown) {
    TestSupport::BackendEngines& engines = TestSupport::BackendEngines::Shared();
    if (!engines.postgres.available()) GTEST_SKIP() << engines.postgres.reason();
    // A Redis server of this test's own and not the shared one, because the test stops it halfway
    // through.
    TestSupport::RedisServer redis;
    if (!redis.available()) GTEST_SKIP() << redis.reason();
    // A new database and an empty Redis: the copy is not current until the healer rebuilds it.
    TestSupport::ServerProcess server(
        RACER_SERVER_PATH, {"--db", "postgres:" + engines.postgres.NewDatabase(), "--boards", redis.Url(),
                            "--listen", "127.0.0.1:0", "--quiet", "--heal-every", "0.2"});
    ASSERT_TRUE(server.Running()) << server.Output();
    auto http = Client(server);
    std::string scrape;
    // The rebuild runs in the server's background, so the test polls for its result. A minute is
    // the limit for a slow machine; normally the loop ends at the first trusted scrape, which is
    // the one checked below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{60};
    do {
        scrape = Scrape(*http);
        if (Series(scrape, "racer_server_redis_trusted") == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds{50});
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(Series(scrape, "racer_server_redis_trusted"), 1) << scrape;
    EXPECT_EQ(Series(scrape, "racer_server_redis_reachable"), 1);
    EXPECT_EQ(Series(scrape, "racer_server_redis_rebuilding"), 0);
    // At least one, as the healer may have rebuilt more than once by the time of the scrape.
    EXPECT_GE(Series(scrape, "racer_server_boards_rebuilds_total"), 1);
    // 1.7e9 seconds is a date in November 2023, so this accepts a real time of day and refuses 0
    // or a count from the server's start.
    EXPECT_GT(Series(scrape, "racer_server_boards_last_rebuild_timestamp_seconds"), 1.7e9);
    // Looks for the name and not for a value, because Series cannot tell a generation of 0 from a
    // missing line.
    EXPECT_NE(scrape.find("racer_server_redis_generation "), std::string::npos);

    // Redis gone: the copy is no longer trusted, and the metrics still answer.
    redis.Stop();
    // One scrape without polling: the loss of Redis must show in the first answer after the stop.
    scrape = Scrape(*http);
    EXPECT_EQ(Series(scrape, "racer_server_redis_trusted"), 0) << scrape;
    EXPECT_EQ(Series(scrape, "racer_server_redis_reachable"), 0);
}

}  // namespace
