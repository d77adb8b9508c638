/*
 * Turns HTTP requests into calls on the back-end service and the outcomes into JSON answers.
 * Handle takes the fixed GET paths first, then looks up a POST under /v1/ in the Routes table,
 * then offers other GETs to the optional pages callback. Operation puts a matched request through
 * the rate limits and the size, nesting and JSON checks before the route's function decodes the
 * body and calls the service. A callback on the HTTP layer counts and logs exchanges under the
 * name OperationOf gives. Until a service is set, operations are refused as unavailable.
 */
#include "BackendHttpServer.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "service/BackendService.h"
#include "wire/BackendWire.h"

namespace Server {

namespace {

using namespace Backend;
using nlohmann::json;

void Answer(HttpResponse& response, int status, const json& body) {
    response.status = status;
    response.contentType = "application/json";
    // A text cut inside a character is sent with a replacement character, never refused.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The HTTP status is derived from the same code that goes into the body, so the two cannot
// disagree.
void Refuse(HttpResponse& response, const char* apiName, BackendErrorCode code, std::string message) {
    Answer(response, Wire::ToHttpStatus(code), Wire::EncodeError({apiName, code, std::move(message)}));
}

// Empty when the header is absent, uses another scheme or has nothing after the prefix: "Bearer "
// alone is 7 characters, not more than 7. The prefix is matched case-sensitively. A longer ticket
// is cut at Wire::MaxTextLength, which bounds what is hashed and passed on.
std::string BearerTicket(const HttpRequest& request) {
    const std::string_view header = request.Header("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.size() > prefix.size() && header.substr(0, prefix.size()) == prefix)
        return std::string(header.substr(prefix.size(), Wire::MaxTextLength));
    return {};
}

// The result is dereferenced only when the outcome is ok; otherwise the service's own error is
// encoded, with the status its code maps to.
template <class Result>
void Reply(HttpResponse& response, const BackendOutcome<Result>& outcome) {
    if (outcome.ok())
        Answer(response, 200, Wire::Encode(*outcome.result));
    else
        Answer(response, Wire::ToHttpStatus(outcome.error.code), Wire::EncodeError(outcome.error));
}

// One operation of the service: its name on the wire and how a decoded body reaches it.
struct Route {
    const char* name;
    void (*call)(BackendService& service, const std::string& ticket, const json& body,
                 HttpResponse& response);
};

// Each operation of the list: the body decoded as its request, the service's answer encoded.
#define SERVICE_ROUTE(Operation, Request, Result)                                                            \
    Route{#Operation,                                                                                        \
          [](BackendService& service, const std::string& ticket, const json& body, HttpResponse& response) { \
              Reply(response, service.Operation(ticket, Wire::Decode<Request>(body)));                       \
          }},
// Login is written by hand because its body is an envelope holding the title id beside the
// request, and it takes no ticket. The macro's entries share one shape, ticket plus decoded
// request. The lambdas capture nothing, which is what lets them convert to the plain function
// pointer in Route.
const Route Routes[] = {
    {"LoginWithDeviceId",
     [](BackendService& service, const std::string&, const json& body, HttpResponse& response) {
         const auto login = Wire::Decode<LoginEnvelope>(body);
         Reply(response, service.LoginWithDeviceId(login.titleId, login.request));
     }},
    RACER_BACKEND_OPERATIONS(SERVICE_ROUTE)};
#undef SERVICE_ROUTE

// The answer the HTTP layer gives by itself, in the service's error form.
void LayerError(int status, std::string_view message, HttpResponse& response) {
    // Statuses 400, 413 and 431 blame the request and 503 the server; another one, such as 500,
    // becomes Unknown. The status itself is sent unchanged, not recomputed from the code.
    const BackendErrorCode code = status == 413 || status == 431 || status == 400
                                      ? BackendErrorCode::InvalidParams
                                  : status == 503 ? BackendErrorCode::ServiceUnavailable
                                                  : BackendErrorCode::Unknown;
    Answer(response, status, Wire::EncodeError({"", code, std::string(message)}));
}

// Options.threads becomes the layer's workers, not its ioThreads. The constructor adds the
// immediate and onExchange callbacks afterwards.
HttpServer::Options LayerOptions(const BackendHttpServer::Options& options) {
    HttpServer::Options layer;
    layer.limits = options.limits;
    layer.ioThreads = options.ioThreads;
    layer.workers = options.threads;
    layer.trustedProxies = options.trustedProxies;
    layer.drainTime = options.drainTime;
    layer.errorAnswer = LayerError;
    return layer;
}

}  // namespace

// Brackets inside strings are skipped, and an escaped quote does not end a string: with bound 1,
// {"a":"[["} reaches depth 1 and passes, while [[ reaches 2 and returns true at once. Bracket
// kinds are not matched and surplus closers are ignored, since json::parse rejects such text
// later.
bool BackendHttpServer::NestsDeeperThan(std::string_view text, int bound) {
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (const char c : text) {
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > bound) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// The page is built from the members service_ and options_, not from the parameters, which have
// been moved from by then. That relies on both being declared before boardsPage_.
BackendHttpServer::BackendHttpServer(std::shared_ptr<Backend::BackendService> service, Options options)
    : service_(std::move(service)),
      options_(std::move(options)),
      sessions_(options_.sessionRate, options_.sessionBurst),
      addresses_(options_.addressRate, options_.addressBurst),
      boardsPage_(std::make_unique<BoardsPage>(service_, options_.boardsTitle)) {
    HttpServer::Options layer = LayerOptions(options_);
    // Gives the same answer as Handle does for /healthz but captures nothing, so it depends on
    // neither the service nor any state of this object. Returning false leaves the request
    // unanswered here.
    layer.immediate = [](const HttpRequest& request, HttpResponse& response) {
        if ((request.method != "GET" && request.method != "HEAD") || request.Path() != "/healthz")
            return false;
        Answer(response, 200, {{"status", "ok"}});
        return true;
    };
    // The operation name is worked out once so that the metrics and the log line agree on it.
    layer.onExchange = [this](const HttpExchange& exchange) {
        const std::string_view operation = OperationOf(exchange.method, exchange.target);
        metrics_.Record(operation, exchange.status, std::chrono::duration<double>(exchange.elapsed).count());
        if (options_.log)
            options_.log(LogLine(exchange, operation, options_.jsonLog, std::chrono::system_clock::now()));
        if (options_.onExchange) options_.onExchange(exchange);
    };
    // The callbacks hold `this`, so the object must stay where it is. http_ is declared last and
    // therefore destroyed first, while the members its callbacks use still exist.
    http_ = std::make_unique<HttpServer>(
        [this](const HttpRequest& request, HttpResponse& response) { Handle(request, response); },
        std::move(layer));
}

BackendHttpServer::~BackendHttpServer() = default;

// Returns only string literals or names from Routes, so the view outlives the request. Names a
// client makes up collapse into "unknown" or "page", which keeps the set of metric labels fixed.
std::string_view BackendHttpServer::OperationOf(std::string_view method, std::string_view target) {
    if (method.empty()) return "unread";
    const std::string_view path = target.substr(0, target.find('?'));
    constexpr std::string_view prefix = "/v1/";
    if (method == "POST" && path.substr(0, prefix.size()) == prefix) {
        for (const Route& route : Routes)
            if (path.substr(prefix.size()) == route.name) return route.name;
        return "unknown";
    }
    if (method != "GET" && method != "HEAD") return "unknown";
    // The size test comes first because substr(1) throws on an empty path. The query is already
    // gone, so "/readyz?x=1" gives "readyz".
    for (const char* known : {"healthz", "readyz", "metrics", "boards"})
        if (path.size() > 1 && path.substr(1) == known) return known;
    return "page";
}

std::string BackendHttpServer::LogLine(const HttpExchange& exchange, std::string_view operation, bool asJson,
                                       std::chrono::system_clock::time_point now) {
    const auto sinceEpoch = now.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    // The remainder is the part below one second; padded to three digits below, 5 ms prints as
    // ".005Z".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    const std::string time = fmt::format("{}.{:03}Z", stamp, millis);
    const double ms = std::chrono::duration<double, std::milli>(exchange.elapsed).count();
    const std::string method = exchange.method.empty() ? "-" : exchange.method;
    // The path without its query (where a client might put anything), bounded and printable.
    std::string path(exchange.method.empty()
                         ? "-"
                         : std::string_view(exchange.target).substr(0, exchange.target.find('?')));
    if (path.size() > 200) path.resize(200);
    // Replacing spaces as well as control characters keeps the path one field of the plain line:
    // "/a b" becomes "/a?b". Without the cast, bytes past ASCII would be negative where char is
    // signed and would be replaced too.
    for (char& c : path)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) c = '?';
    if (asJson) {
        const json line = {{"time", time},
                           {"client", exchange.client},
                           {"request_id", exchange.requestId},
                           {"method", method},
                           {"path", path},
                           {"operation", operation},
                           {"status", exchange.status},
                           {"ms", std::round(ms * 10) / 10}};
        // The cut at 200 bytes can split a UTF-8 character, on which a strict dump would throw;
        // the replace handler substitutes it instead.
        return line.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return fmt::format("{} {} {} {} {} {} {:.1f}ms", time, exchange.client, exchange.requestId, method, path,
                       exchange.status, ms);
}

Readiness BackendHttpServer::StoreReadiness() {
    if (!service_ || !service_->IsAvailable()) return {false, {}};
    // A lookup of a session nobody holds goes to the store: refused as unknown when it answers.
    const auto outcome = service_->GetAccountInfo(std::string(32, '0'), {});
    // Any refusal other than ServiceUnavailable proves that the store answered, so it counts as
    // ready.
    return {outcome.ok() || outcome.error.code != BackendErrorCode::ServiceUnavailable, {}};
}

void BackendHttpServer::Handle(const HttpRequest& request, HttpResponse& response) {
    const std::string_view path = request.Path();
    const bool get = request.method == "GET" || request.method == "HEAD";
    // Also answered here because requests that come through AnswerBytes or a direct call do not
    // pass the layer's immediate callback.
    if (get && path == "/healthz") return Answer(response, 200, {{"status", "ok"}});
    if (get && (path == "/boards" || path == "/boards/")) return boardsPage_->Answer(response);
    if (get && path == "/metrics") {
        response.status = 200;
        response.contentType = "text/plain; version=0.0.4; charset=utf-8";
        response.body = metrics_.Text(http_->OpenConnections(),
                                      options_.boardsMetrics ? options_.boardsMetrics() : std::nullopt);
        return;
    }
    if (get && path == "/readyz") {
        // A configured readiness callback replaces the store lookup entirely. `ready` is tested
        // before `degraded`, so a degraded part still answers 200 and only a server that is not
        // ready answers 503.
        const Readiness readiness = options_.readiness ? options_.readiness() : StoreReadiness();
        if (!readiness.ready) return Answer(response, 503, {{"status", "the store is unavailable"}});
        if (!readiness.degraded.empty())
            return Answer(response, 200, {{"status", "degraded"}, {"degraded", readiness.degraded}});
        return Answer(response, 200, {{"status", "ready"}});
    }
    constexpr std::string_view prefix = "/v1/";
    if (request.method == "POST" && path.substr(0, prefix.size()) == prefix) {
        const std::string_view name = path.substr(prefix.size());
        // The name must match in full. A POST that matches no route falls through to the 404, as
        // the pages callback is offered only GET and HEAD.
        for (const Route& route : Routes)
            if (name == route.name) return Operation(route.name, request, response);
    }
    if (get && options_.pages && options_.pages(request, response)) return;
    Answer(response, 404, Wire::EncodeError({"", BackendErrorCode::Unknown, "no such operation"}));
}

// The checks run from cheap to costly, and the first that fails answers. `name` must be the
// pointer taken from Routes, because the lookup below compares addresses, not text.
void BackendHttpServer::Operation(const char* name, const HttpRequest& request, HttpResponse& response) {
    if (!service_)
        return Refuse(response, name, BackendErrorCode::ServiceUnavailable, "the store is unavailable");
    if (!addresses_.Allow(request.client))
        return Refuse(response, name, BackendErrorCode::TooManyRequests,
                      "too many requests from this address");
    const std::string ticket = BearerTicket(request);
    // Reached only once the address limit has let the request through, so a request refused there
    // spends nothing of the session's allowance. Without a ticket, as at login, only the address
    // limit applies. The limiter is keyed by the ticket's hash, not the ticket.
    if (!ticket.empty() && !sessions_.Allow(BackendService::TicketHash(ticket)))
        return Refuse(response, name, BackendErrorCode::TooManyRequests, "too many requests in this session");
    // A body of exactly the limit passes. Handle is public, so a request may get here without
    // going through the HTTP layer's own limits.
    if (request.body.size() > options_.limits.bodyBytes)
        return Refuse(response, name, BackendErrorCode::InvalidParams,
                      "the request is larger than the limit");
    // Must stay ahead of json::parse, so that a deeply nested body never becomes a tree.
    if (NestsDeeperThan(request.body, MaxNesting))
        return Refuse(response, name, BackendErrorCode::InvalidParams,
                      fmt::format("the body nests deeper than {} levels", MaxNesting));
    // With exceptions turned off, malformed text yields a discarded value, tested next, instead of
    // a throw.
    const json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        return Refuse(response, name, BackendErrorCode::InvalidParams, "the body is not JSON");
    // Wire::Decode reports a missing or mistyped field by throwing WireError, whose text goes back
    // to the client. Other exceptions are not caught here.
    try {
        for (const Route& route : Routes)
            if (route.name == name) return route.call(*service_, ticket, body, response);
    } catch (const Wire::WireError& error) {
        Refuse(response, name, BackendErrorCode::InvalidParams, error.what());
    }
}

HttpServer::Bound BackendHttpServer::Bind(const std::string& host, int port) {
    return http_->Listen(host, port);
}

void BackendHttpServer::Serve() {
    http_->Run();
}

void BackendHttpServer::Stop() {
    http_->Stop();
}

// Uses the configured limits and the real Handle, so the rate limiters and the service take part.
// The onExchange callback is not passed, so these requests are neither counted in metrics_ nor
// logged.
std::string BackendHttpServer::AnswerBytes(std::string_view bytes) {
    return HttpServer::AnswerBytes(
        bytes, options_.limits,
        [this](const HttpRequest& request, HttpResponse& response) { Handle(request, response); },
        LayerError);
}

}  // namespace Server
