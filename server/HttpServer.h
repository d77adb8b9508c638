#pragma once
// An HTTP/1.1 server made for many slow and idle clients, on Boost.Beast and Boost.Asio.
//
// A few I/O threads wait on every connection at once and only complete requests reach the
// worker threads, so a client that sends nothing, or a byte a second, costs a socket and a few
// hundred bytes, never a thread. The worker that made an answer writes it when it fits in the
// socket's buffer, so a short answer leaves without a second hand-over between threads. Each
// request has two deadlines, one for its whole header and one for its whole body (a byte now and
// then does not move them); a kept-alive connection that sends no new request within the idle
// time-out is closed. Bodies are bounded whether they come
// with a length or in chunks, connections are capped per address and in total, and the listen
// backlog is deep enough that a burst of new players waits in the kernel instead of being reset.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Server {

// A request as the handler sees it: read completely, its header within its limits.
struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // the path and the query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;      // the address the connection comes from
    std::string client;    // the player's address: the peer, or the one a trusted proxy forwarded
    std::uint64_t id = 0;  // this server's count of requests read, from 1: the request's id in logs
    // A header's value (the first of that name, letter case ignored); empty when absent.
    std::string_view Header(std::string_view name) const;
    // The target without its query.
    std::string_view Path() const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // more header lines
};

// What a finished exchange was, for a request log or metrics: one record per response sent.
struct HttpExchange {
    std::uint64_t id = 0;   // the request's (0: none could be read)
    std::string requestId;  // also sent back in the answer's X-Request-Id header
    std::string peer;
    std::string client;
    std::string method;  // empty when the request could not be read
    std::string target;
    int status = 0;
    std::chrono::steady_clock::duration elapsed{};  // from the request's first byte to the answer sent
    std::size_t bodyBytes = 0;                      // of the request
    std::size_t responseBytes = 0;
};

struct HttpLimits {
    std::size_t headerBytes = 8 * 1024;
    std::size_t bodyBytes = 16 * 1024;             // the whole body, also when it comes in chunks
    std::chrono::milliseconds headerTime{10'000};  // from the request's first byte to its header's end
    std::chrono::milliseconds bodyTime{10'000};    // from the header's end to the body's end
    std::chrono::milliseconds idleTime{60'000};    // a kept-alive connection waiting for its next request
    std::chrono::milliseconds writeTime{10'000};   // an answer waiting for its client to read more
    std::size_t requestsPerConnection = 100;       // then it closes, so a balancer spreads the load anew
    std::size_t connections = 10'000;              // open at once, in all
    std::size_t connectionsPerAddress = 256;       // open at once from one address (not a trusted proxy)
    int backlog = 4096;                            // connections the kernel holds before they are taken
};

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // The answer the server gives by itself (a body too large, a header too slow): status and text.
    using ErrorAnswer = std::function<void(int status, std::string_view message, HttpResponse&)>;

    struct Options {
        HttpLimits limits;
        int ioThreads = 2;
        int workers = 8;  // threads that run the handler, so a slow store holds no connection's I/O
        // Peers whose X-Forwarded-For names the player (a reverse proxy in front); exempt from
        // the per-address cap.
        std::vector<std::string> trustedProxies;
        std::chrono::milliseconds drainTime{10'000};  // the longest a stop waits for requests begun
        ErrorAnswer errorAnswer;
        // Requests answered at once on the connection's own thread, without waiting for a worker
        // (a liveness probe must not queue behind the store): true when it answered.
        std::function<bool(const HttpRequest&, HttpResponse&)> immediate;
        std::function<void(const HttpExchange&)> onExchange;  // every answer sent; none when empty
    };

    HttpServer(Handler handler, Options options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens on HOST (an IPv4 or IPv6 address, or "localhost") and PORT (0: a free
    // one). The port bound, or the reason it cannot (an address in use is refused: no port
    // is shared with another process).
    struct Bound {
        int port = 0;
        std::string error;
    };
    Bound Listen(const std::string& host, int port);
    // Serves until Stop has taken effect: every request already read is answered, then it returns.
    void Run();
    // From any thread (a signal watcher): stops taking connections, closes the idle ones, answers
    // the requests under way (with "Connection: close") and lets Run return.
    void Stop();

    // The same request path without sockets, for the fuzzer and tests: the bytes a client sent
    // (one request or several, kept alive), the bytes the server would send back.
    static std::string AnswerBytes(std::string_view bytes, const HttpLimits& limits, const Handler& handler,
                                   const ErrorAnswer& errorAnswer);

    // The address a request is from: the peer's, or when the peer is trusted the rightmost
    // address of X-Forwarded-For that is not itself a trusted proxy.
    // Connections open now.
    std::size_t OpenConnections() const;

    static std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                                     const std::vector<std::string>& trustedProxies);

private:
    class Connection;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Server
