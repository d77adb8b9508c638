#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "RateLimiter.h"

namespace httplib {
class Server;
}

namespace Framework {
class BackendService;
}

namespace Server {

// The back-end service over HTTP/JSON (the exchange of wire/BackendWire.h) with a pool of
// worker threads: `POST /v1/<operation>` for each operation the game uses and `GET /healthz`.
// Bodies above `maxBodyBytes` are refused (413), malformed or mistyped ones too (400); a
// session and an address that ask too often are answered 429. Each request is logged in one
// line — method, path, status, milliseconds — and nothing else of it (no tickets, no device
// identifiers, no bodies).
class BackendHttpServer {
public:
    struct Options {
        int threads = 8;
        std::size_t maxBodyBytes = 16 * 1024;
        double sessionRate = 10.0, sessionBurst = 40.0;  // requests per second, at once
        double addressRate = 200.0, addressBurst = 400.0;
        std::function<void(const std::string&)> log;  // the request log; none when empty
    };

    BackendHttpServer(std::shared_ptr<Framework::BackendService> service, Options options);
    ~BackendHttpServer();
    BackendHttpServer(const BackendHttpServer&) = delete;
    BackendHttpServer& operator=(const BackendHttpServer&) = delete;

    // Binds the address (port 0: a free one); the port bound, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; requests in flight are finished before it returns.
    bool Serve();
    // From any thread (a signal watcher): stops taking connections and lets Serve return.
    void Stop();

private:
    void Route();

    std::shared_ptr<Framework::BackendService> service_;
    Options options_;
    std::unique_ptr<httplib::Server> http_;
    RateLimiter sessions_;
    RateLimiter addresses_;
};

}  // namespace Server
