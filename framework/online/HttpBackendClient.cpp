/*
 * Sends back-end requests as JSON POSTs from a worker thread and hands each outcome to the main
 * thread. The listed operations and the log-in all pass through Send, which encodes the request on
 * the calling thread and queues a job. The job holds shared pointers to the connection and the
 * session, not the client, and gives BackendSession::Run three steps: the exchange, the repeated
 * log-in and the delivery. Connection turns an unreachable server, an error status or an
 * unreadable body into a failure outcome.
 */
#include "online/HttpBackendClient.h"

#include <httplib.h>

#include <cctype>
#include <string_view>

#include "core/MainThreadQueue.h"
#include "online/BackendDelivery.h"
#include "wire/BackendWire.h"

namespace Framework {

struct HttpBackendClient::Connection {
    std::string baseUrl;
    std::unique_ptr<httplib::Client> http;  // none when the address is unusable

    // One exchange: the outcome of the request, or the failure to reach the server.
    template <class Result>
    BackendOutcome<Result> Exchange(const char* operation, const nlohmann::json& body,
                                    const std::string& ticket) {
        const auto failure = [operation](BackendErrorCode code, std::string message) {
            return BackendOutcome<Result>::Failure({operation, code, std::move(message)});
        };
        if (!http)
            return failure(BackendErrorCode::ServiceUnavailable,
                           "the back-end address \"" + baseUrl + "\" is not http://HOST:PORT");
        httplib::Headers headers;
        // The repeated log-in passes an empty ticket, which leaves the header out.
        if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
        const std::string path = std::string("/v1/") + operation;
        const std::string payload = body.dump();
        // The result is false only when no HTTP answer came back; an error status is still an
        // answer and is handled further down.
        httplib::Result answer = http->Post(path.c_str(), headers, payload, "application/json");
        // A kept-alive connection that the server closed while it sat idle fails at the write,
        // before the request reached the server: send it once more, on a fresh connection.
        if (!answer && answer.error() == httplib::Error::Write)
            answer = http->Post(path.c_str(), headers, payload, "application/json");
        if (!answer)
            return failure(
                BackendErrorCode::ServiceUnavailable,
                "cannot reach the back end at " + baseUrl + ": " + httplib::to_string(answer.error()));
        if (answer->status != 200)
            return BackendOutcome<Result>::Failure(
                Backend::Wire::DecodeError(operation, answer->status, answer->body));
        // The parse throws on a body that is not JSON; caught here, it reaches the caller as an
        // ordinary failure instead of leaving the worker's job as an exception.
        try {
            return BackendOutcome<Result>::Success(
                Backend::Wire::Decode<Result>(nlohmann::json::parse(answer->body)));
        } catch (const std::exception& error) {
            return failure(BackendErrorCode::ServiceUnavailable,
                           std::string("the back end's answer is malformed: ") + error.what());
        }
    }
};

// Strips the scheme and one trailing slash, then measures the host and accepts nothing after it
// but a port. With localhost:8080 left, the host ends at 9 and the port text is ":8080". A path
// such as "/x" ends up as the port text and is refused for lacking the colon.
bool HttpBackendClient::IsUsableUrl(const std::string& url) {
    std::string_view rest = url;
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return false;
    }
    if (rest.ends_with("/")) rest.remove_suffix(1);
    const auto hostChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    };
    std::size_t end = 0;
    if (rest.starts_with("[")) {  // an IPv6 address
        end = rest.find(']');
        // The bracket must close at index 3 or later: "[::]" passes, "[:]" does not.
        if (end == std::string_view::npos || end < 3) return false;
        for (const char c : rest.substr(1, end - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        ++end;
    } else {
        while (end < rest.size() && hostChar(rest[end])) ++end;
        if (end == 0) return false;
    }
    std::string_view port = rest.substr(end);
    if (port.empty()) return true;
    // Counting the colon, 2 to 6 characters mean one to five digits, so the number stays at 99999
    // or less and cannot overflow.
    if (port.front() != ':' || port.size() < 2 || port.size() > 6) return false;
    port.remove_prefix(1);
    int number = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 65535;
}

HttpBackendClient::HttpBackendClient(std::string baseUrl, Engine::MainThreadQueue& answers, Options options)
    : answers_(answers), connection_(std::make_shared<Connection>()) {
    // The request paths begin with a slash, so the one that ends the address goes.
    if (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    connection_->baseUrl = baseUrl;
    if (IsUsableUrl(baseUrl)) {
        connection_->http = std::make_unique<httplib::Client>(baseUrl);
        connection_->http->set_connection_timeout(options.connectTimeout);
        connection_->http->set_read_timeout(options.readTimeout);
        connection_->http->set_write_timeout(options.readTimeout);
        connection_->http->set_keep_alive(true);
        connection_->http->set_tcp_nodelay(true);
    }
}

HttpBackendClient::~HttpBackendClient() = default;

bool HttpBackendClient::IsLoggedIn() const {
    return !session_->Ticket().empty();
}

template <class Result, class Request>
void HttpBackendClient::Send(const char* operation, Request request, BackendSuccess<Result> onSuccess,
                             BackendFailure onError) {
    // Taken here so that the job can deliver without touching answers_. The ticket is likewise
    // read at the call: a request made before a log-in's answer is delivered first goes out with
    // the ticket from before it.
    auto promised = answers_.Promise();
    worker_.Submit([connection = connection_, session = session_, operation,
                    body = Backend::Wire::Encode(request), ticket = session_->Ticket(), promised,
                    onSuccess = std::move(onSuccess), onError = std::move(onError)]() mutable {
        BackendSession::Run<Result>(
            session, ticket,
            [&](const std::string& current, auto answer) {
                answer(connection->Exchange<Result>(operation, body, current));
            },
            [&](const LoginEnvelope& how, auto answer) {
                answer(
                    connection->Exchange<LoginResult>("LoginWithDeviceId", Backend::Wire::Encode(how), {}));
            },
            [&](BackendOutcome<Result> outcome) {
                DeliverOutcome<Result>(*promised, std::move(outcome), std::move(onSuccess),
                                       std::move(onError));
            });
    });
}

void HttpBackendClient::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                          BackendSuccess<LoginResult> onSuccess, BackendFailure onError) {
    LoginEnvelope envelope{settings().titleId, request};
    // The envelope is copied into the request, because StartingSession takes it as well.
    Send<LoginResult>("LoginWithDeviceId", envelope,
                      StartingSession(session_, envelope, std::move(onSuccess)), std::move(onError));
}

// The operation's name becomes both the method and the last part of the request path, so renaming
// one in the list changes what the server is asked for.
#define FORWARD_OVER_HTTP(Operation, Request, Result)                                           \
    void HttpBackendClient::Operation(const Request& request, BackendSuccess<Result> onSuccess, \
                                      BackendFailure onError) {                                 \
        Send<Result>(#Operation, request, std::move(onSuccess), std::move(onError));            \
    }

RACER_BACKEND_OPERATIONS(FORWARD_OVER_HTTP)

#undef FORWARD_OVER_HTTP

}  // namespace Framework
