#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BoardsPage.h"
#include "HttpServer.h"
#include "Metrics.h"
#include "RateLimiter.h"

namespace Backend {
class BackendService;
}

namespace Server {

// Whether the server can serve: `ready` false answers /readyz 503; `degraded` names a part that
// is down while the rest serves (a Redis behind which the boards are read from PostgreSQL).
struct Readiness {
    bool ready = true;
    std::string degraded;
};

// The back-end service over HTTP/JSON (the exchange of wire/BackendWire.h) on HttpServer:
// `POST /v1/<operation>` for each operation the game uses, `GET /healthz` (the process lives)
// and `GET /readyz` (the store answers). Bodies above the limit are refused (413), bodies
// nested deeper than MaxNesting, malformed or mistyped ones too (400), before any is parsed
// into a tree; an address (the player's, past a trusted proxy) and a session that ask too often
// are answered 429. Each answer is logged in one line — the time (UTC, ISO 8601), the client's
// address, the request id (sent back in X-Request-Id), the method, the operation, the status and
// the milliseconds, plain or as JSON — and nothing else of it (no tickets, no device
// identifiers, no bodies, no query). `GET /metrics` answers the counters in the Prometheus text
// format (Metrics.h).
class BackendHttpServer {
public:
    // The deepest nesting of arrays and objects a request body may have (the game's deepest is 2).
    static constexpr int MaxNesting = 16;

    struct Options {
        int threads = 8;  // workers that run the service
        int ioThreads = 2;
        HttpLimits limits;
        double sessionRate = 10.0, sessionBurst = 40.0;  // requests per second, at once
        double addressRate = 200.0, addressBurst = 400.0;
        std::vector<std::string> trustedProxies;
        std::chrono::milliseconds drainTime{10'000};
        std::function<void(const std::string&)> log;  // the request log; none when empty
        bool jsonLog = false;                         // the log's lines as JSON objects
        // The boards' copy in Redis for /metrics; none without Redis.
        std::function<std::optional<BoardsMetrics>()> boardsMetrics;
        // Every answer sent (peer, client, status, time), for metrics or a fuller log.
        std::function<void(const HttpExchange&)> onExchange;
        // What /readyz reports; when empty, whether the accounts store answers a lookup.
        std::function<Readiness()> readiness;
        // GET and HEAD requests that no route of the service takes (pages, files): true when it
        // answered. None: 404.
        std::function<bool(const HttpRequest&, HttpResponse&)> pages;
        std::string boardsTitle = "VRACER";  // the title whose boards GET /boards shows
    };

    BackendHttpServer(std::shared_ptr<Backend::BackendService> service, Options options);
    ~BackendHttpServer();
    BackendHttpServer(const BackendHttpServer&) = delete;
    BackendHttpServer& operator=(const BackendHttpServer&) = delete;

    // The service the routes call, when it was not given at construction (the server binds its
    // port before it opens the store, so that a port in use never touches a database).
    void SetService(std::shared_ptr<Backend::BackendService> service) {
        service_ = std::move(service);
        boardsPage_ = std::make_unique<BoardsPage>(service_, options_.boardsTitle);
    }
    void SetReadiness(std::function<Readiness()> readiness) { options_.readiness = std::move(readiness); }
    void SetBoardsMetrics(std::function<std::optional<BoardsMetrics>()> source) {
        options_.boardsMetrics = std::move(source);
    }
    // Binds the address (port 0: a free one); the port bound, or the reason it cannot.
    HttpServer::Bound Bind(const std::string& host, int port);
    // Serves until Stop; requests already read are answered before it returns.
    void Serve();
    // From any thread (a signal watcher): stops taking connections and lets Serve return.
    void Stop();

    // One request, as the HTTP layer hands it over.
    void Handle(const HttpRequest& request, HttpResponse& response);
    // The whole request path on bytes (for the fuzzer): what the server answers to them.
    std::string AnswerBytes(std::string_view bytes);

    // Whether a JSON text nests arrays and objects deeper than `bound` (a scan of the text,
    // without parsing it).
    static bool NestsDeeperThan(std::string_view text, int bound);

    // The operation an exchange is counted and logged under: the service's operation name,
    // "healthz", "readyz", "metrics", "boards", "page" (another GET), "unknown" (a POST that no
    // operation takes) or "unread" (a request that could not be read).
    static std::string_view OperationOf(std::string_view method, std::string_view target);
    // The request log's line of an exchange at `now`.
    static std::string LogLine(const HttpExchange& exchange, std::string_view operation, bool json,
                               std::chrono::system_clock::time_point now);

private:
    void Operation(const char* name, const HttpRequest& request, HttpResponse& response);
    Readiness StoreReadiness();

    std::shared_ptr<Backend::BackendService> service_;
    Options options_;
    RateLimiter sessions_;
    RateLimiter addresses_;
    ServerMetrics metrics_;
    std::unique_ptr<BoardsPage> boardsPage_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace Server
