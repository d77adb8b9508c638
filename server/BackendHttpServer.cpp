#include "BackendHttpServer.h"

#include <fmt/format.h>

#include <chrono>

#include "service/BackendService.h"
#include "wire/BackendWire.h"

namespace Server {

namespace {

using namespace Framework;
using nlohmann::json;

void Answer(HttpResponse& response, int status, const json& body) {
    response.status = status;
    response.contentType = "application/json";
    // A text cut inside a character is sent with a replacement character, never refused.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Refuse(HttpResponse& response, const char* apiName, BackendErrorCode code, std::string message) {
    Answer(response, Wire::ToHttpStatus(code), Wire::EncodeError({apiName, code, std::move(message)}));
}

std::string BearerTicket(const HttpRequest& request) {
    const std::string_view header = request.Header("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.size() > prefix.size() && header.substr(0, prefix.size()) == prefix)
        return std::string(header.substr(prefix.size(), Wire::MaxTextLength));
    return {};
}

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

#define VANTOREL_ROUTE(Operation, Request)                                                                \
    Route {                                                                                               \
#Operation,                                                                                       \
            [](BackendService & service, const std::string& ticket, const json& body,                     \
               HttpResponse&                                                                              \
                   response) { Reply(response, service.Operation(ticket, Wire::Decode<Request>(body))); } \
    }
const Route Routes[] = {
    {"LoginWithDeviceId",
     [](BackendService& service, const std::string&, const json& body, HttpResponse& response) {
         const auto login = Wire::Decode<LoginEnvelope>(body);
         Reply(response, service.LoginWithDeviceId(login.titleId, login.request));
     }},
    VANTOREL_ROUTE(GetAccountInfo, GetAccountInfoRequest),
    VANTOREL_ROUTE(GetPlayerStatistics, GetPlayerStatisticsRequest),
    VANTOREL_ROUTE(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest),
    VANTOREL_ROUTE(ExecuteCloudFunction, ExecuteCloudFunctionRequest),
    VANTOREL_ROUTE(GetLeaderboard, GetLeaderboardRequest),
    VANTOREL_ROUTE(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest),
    VANTOREL_ROUTE(GetPlayerProfile, GetPlayerProfileRequest),
    VANTOREL_ROUTE(UpdateDisplayName, UpdateDisplayNameRequest),
};
#undef VANTOREL_ROUTE

// The answer the HTTP layer gives by itself, in the service's error form.
void LayerError(int status, std::string_view message, HttpResponse& response) {
    const BackendErrorCode code = status == 413 || status == 431 || status == 400
                                      ? BackendErrorCode::InvalidParams
                                  : status == 503 ? BackendErrorCode::ServiceUnavailable
                                                  : BackendErrorCode::Unknown;
    Answer(response, status, Wire::EncodeError({"", code, std::string(message)}));
}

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

BackendHttpServer::BackendHttpServer(std::shared_ptr<Framework::BackendService> service, Options options)
    : service_(std::move(service)),
      options_(std::move(options)),
      sessions_(options_.sessionRate, options_.sessionBurst),
      addresses_(options_.addressRate, options_.addressBurst) {
    HttpServer::Options layer = LayerOptions(options_);
    layer.immediate = [](const HttpRequest& request, HttpResponse& response) {
        if ((request.method != "GET" && request.method != "HEAD") || request.Path() != "/healthz")
            return false;
        Answer(response, 200, {{"status", "ok"}});
        return true;
    };
    layer.onExchange = [this](const HttpExchange& exchange) {
        if (options_.log) {
            const double ms = std::chrono::duration<double, std::milli>(exchange.elapsed).count();
            const std::string_view target = exchange.target;
            options_.log(fmt::format("{} {} {} {:.1f}ms", exchange.method.empty() ? "-" : exchange.method,
                                     exchange.method.empty() ? "-" : target.substr(0, target.find('?')),
                                     exchange.status, ms));
        }
        if (options_.onExchange) options_.onExchange(exchange);
    };
    http_ = std::make_unique<HttpServer>(
        [this](const HttpRequest& request, HttpResponse& response) { Handle(request, response); },
        std::move(layer));
}

BackendHttpServer::~BackendHttpServer() = default;

Readiness BackendHttpServer::StoreReadiness() {
    if (!service_ || !service_->IsAvailable()) return {false, {}};
    // A lookup of a session nobody holds goes to the store: refused as unknown when it answers.
    const auto outcome = service_->GetAccountInfo(std::string(32, '0'), {});
    return {outcome.ok() || outcome.error.code != BackendErrorCode::ServiceUnavailable, {}};
}

void BackendHttpServer::Handle(const HttpRequest& request, HttpResponse& response) {
    const std::string_view path = request.Path();
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (get && path == "/healthz") return Answer(response, 200, {{"status", "ok"}});
    if (get && path == "/readyz") {
        const Readiness readiness = options_.readiness ? options_.readiness() : StoreReadiness();
        if (!readiness.ready) return Answer(response, 503, {{"status", "the store is unavailable"}});
        if (!readiness.degraded.empty())
            return Answer(response, 200, {{"status", "degraded"}, {"degraded", readiness.degraded}});
        return Answer(response, 200, {{"status", "ready"}});
    }
    constexpr std::string_view prefix = "/v1/";
    if (request.method == "POST" && path.substr(0, prefix.size()) == prefix) {
        const std::string_view name = path.substr(prefix.size());
        for (const Route& route : Routes)
            if (name == route.name) return Operation(route.name, request, response);
    }
    if (get && options_.pages && options_.pages(request, response)) return;
    Answer(response, 404, Wire::EncodeError({"", BackendErrorCode::Unknown, "no such operation"}));
}

void BackendHttpServer::Operation(const char* name, const HttpRequest& request, HttpResponse& response) {
    if (!service_)
        return Refuse(response, name, BackendErrorCode::ServiceUnavailable, "the store is unavailable");
    if (!addresses_.Allow(request.client))
        return Refuse(response, name, BackendErrorCode::TooManyRequests,
                      "too many requests from this address");
    const std::string ticket = BearerTicket(request);
    if (!ticket.empty() && !sessions_.Allow(BackendService::TicketHash(ticket)))
        return Refuse(response, name, BackendErrorCode::TooManyRequests, "too many requests in this session");
    if (request.body.size() > options_.limits.bodyBytes)
        return Refuse(response, name, BackendErrorCode::InvalidParams,
                      "the request is larger than the limit");
    if (NestsDeeperThan(request.body, MaxNesting))
        return Refuse(response, name, BackendErrorCode::InvalidParams,
                      fmt::format("the body nests deeper than {} levels", MaxNesting));
    const json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        return Refuse(response, name, BackendErrorCode::InvalidParams, "the body is not JSON");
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

std::string BackendHttpServer::AnswerBytes(std::string_view bytes) {
    return HttpServer::AnswerBytes(
        bytes, options_.limits,
        [this](const HttpRequest& request, HttpResponse& response) { Handle(request, response); },
        LayerError);
}

}  // namespace Server
