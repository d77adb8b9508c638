#include "BackendHttpServer.h"

#include <httplib.h>

#include <fmt/format.h>
#include <chrono>

#include "service/BackendService.h"
#include "wire/BackendWire.h"

namespace Server {

namespace {

using namespace Framework;
using nlohmann::json;

// When the request being served on this thread arrived, for its log line.
thread_local std::chrono::steady_clock::time_point requestStart;

void Answer(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& response, const char* apiName, BackendErrorCode code, std::string message) {
    Answer(response, Wire::ToHttpStatus(code), Wire::EncodeError({apiName, code, std::move(message)}));
}

std::string BearerTicket(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.size() > prefix.size() && header.compare(0, prefix.size(), prefix) == 0)
        return header.substr(prefix.size(), Wire::MaxTextLength);
    return {};
}

template <class Result>
void Reply(httplib::Response& response, const BackendOutcome<Result>& outcome) {
    if (outcome.ok())
        Answer(response, 200, Wire::Encode(*outcome.result));
    else
        Answer(response, Wire::ToHttpStatus(outcome.error.code), Wire::EncodeError(outcome.error));
}

}  // namespace

BackendHttpServer::BackendHttpServer(std::shared_ptr<Framework::BackendService> service, Options options)
    : service_(std::move(service)),
      options_(std::move(options)),
      http_(std::make_unique<httplib::Server>()),
      sessions_(options_.sessionRate, options_.sessionBurst),
      addresses_(options_.addressRate, options_.addressBurst) {
    const int threads = std::max(1, options_.threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http_->set_payload_max_length(options_.maxBodyBytes);
    http_->set_read_timeout(5, 0);
    http_->set_write_timeout(5, 0);
    // Idle connections close soon, so a shutdown does not wait long for them; no delayed sends.
    http_->set_keep_alive_timeout(1);
    http_->set_tcp_nodelay(true);
    http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (!options_.log) return;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart)
                .count();
        options_.log(fmt::format("{} {} {} {:.1f}ms", request.method, request.path, response.status, ms));
    });
    // Errors the library answers itself (a body above the limit, an unknown path) get a body in
    // the same form as the service's.
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        const BackendErrorCode code =
            response.status == 413 ? BackendErrorCode::InvalidParams : BackendErrorCode::Unknown;
        const std::string message = response.status == 413   ? "the request is larger than the limit"
                                    : response.status == 404 ? "no such operation"
                                                             : "the request cannot be served";
        Answer(response, response.status, Wire::EncodeError({"", code, message}));
    });
    Route();
}

BackendHttpServer::~BackendHttpServer() = default;

void BackendHttpServer::Route() {
    http_->Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
        const bool ok = service_ && service_->IsAvailable();
        Answer(response, ok ? 200 : 503, {{"status", ok ? "ok" : "storage unavailable"}});
    });

    // One operation: the body decoded strictly, the session's rate checked, the service asked.
    const auto operation = [this](const char* name, auto call) {
        http_->Post(std::string("/v1/") + name,
                    [this, name, call](const httplib::Request& request, httplib::Response& response) {
                        const std::string ticket = BearerTicket(request);
                        if (!ticket.empty() && !sessions_.Allow(BackendService::TicketHash(ticket))) {
                            Refuse(response, name, BackendErrorCode::TooManyRequests,
                                   "too many requests in this session");
                            return;
                        }
                        const json body = json::parse(request.body, nullptr, false);
                        if (body.is_discarded()) {
                            Refuse(response, name, BackendErrorCode::InvalidParams, "the body is not JSON");
                            return;
                        }
                        try {
                            call(response, ticket, body);
                        } catch (const Wire::WireError& error) {
                            Refuse(response, name, BackendErrorCode::InvalidParams, error.what());
                        }
                    });
    };
    BackendService& service = *service_;
    operation("LoginWithDeviceId",
              [&service](httplib::Response& response, const std::string&, const json& body) {
                  const auto login = Wire::Decode<LoginEnvelope>(body);
                  Reply(response, service.LoginWithDeviceId(login.titleId, login.request));
              });
#define VANTOREL_ROUTE(Operation, Request)                                                           \
    operation(#Operation,                                                                            \
              [&service](httplib::Response& response, const std::string& ticket, const json& body) { \
                  Reply(response, service.Operation(ticket, Wire::Decode<Request>(body)));           \
              })
    VANTOREL_ROUTE(GetAccountInfo, GetAccountInfoRequest);
    VANTOREL_ROUTE(GetPlayerStatistics, GetPlayerStatisticsRequest);
    VANTOREL_ROUTE(UpdatePlayerStatistics, UpdatePlayerStatisticsRequest);
    VANTOREL_ROUTE(ExecuteCloudFunction, ExecuteCloudFunctionRequest);
    VANTOREL_ROUTE(GetLeaderboard, GetLeaderboardRequest);
    VANTOREL_ROUTE(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest);
    VANTOREL_ROUTE(GetPlayerProfile, GetPlayerProfileRequest);
    VANTOREL_ROUTE(UpdateDisplayName, UpdateDisplayNameRequest);
#undef VANTOREL_ROUTE
}

int BackendHttpServer::Bind(const std::string& host, int port) {
    if (port == 0) return http_->bind_to_any_port(host);
    return http_->bind_to_port(host, port) ? port : -1;
}

bool BackendHttpServer::Serve() {
    return http_->listen_after_bind();
}

void BackendHttpServer::Stop() {
    http_->stop();
}

}  // namespace Server
