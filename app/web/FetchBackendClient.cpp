/*
 * Turns each back-end operation into a JSON POST and brings its answer back as a typed outcome.
 * Send packs the request into a closure and queues it in the Lane; on its turn BackendSession::Run
 * gets the means to send and to log in, both going through Exchange::Start. Exchange::Finished
 * passes the reply to OutcomeOf, and the final outcome reaches `deliver`, which frees the lane and
 * hands the result to the main-thread queue. The closures share the session, the lane and the
 * alive flag, so they can outlast the client.
 */
#include "web/FetchBackendClient.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <deque>
#include <functional>

#include "core/MainThreadQueue.h"
#include "online/BackendDelivery.h"
#include "wire/BackendWire.h"

namespace Web {

using namespace Framework;

// One request in flight: what to send and what to do with the answer. It lives until the
// browser's fetch ends (owned through the fetch's user data).
struct FetchBackendClient::Exchange {
    // The fetch reads the body from this memory without owning it, so the strings must stay in
    // place until it ends.
    std::string url, body, authorization;
    std::function<void(const Answer&)> done;

    static void Finished(emscripten_fetch_t* fetch) {
        auto* exchange = static_cast<Exchange*>(fetch->userData);
        Answer answer;
        answer.status = fetch->status;
        if (fetch->data && fetch->numBytes > 0)
            answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        // Closing frees the fetch's data, so the body is copied out first.
        emscripten_fetch_close(fetch);
        // Moved out so that the callback outlives the exchange; it runs last because it may start
        // the next request.
        std::function<void(const Answer&)> done = std::move(exchange->done);
        delete exchange;  // the browser's fetch hands it back exactly once, here
        done(answer);
    }

    static void Start(std::string url, std::string body, std::string ticket, unsigned timeoutMs,
                      std::function<void(const Answer&)> done) {
        auto* exchange = new Exchange{std::move(url), std::move(body),
                                      ticket.empty() ? std::string() : "Bearer " + ticket, std::move(done)};
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "POST");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = timeoutMs;
        attr.userData = exchange;
        // One handler serves both ends, since an HTTP error also brings a status and a body for
        // OutcomeOf to decode.
        attr.onsuccess = Finished;
        attr.onerror = Finished;
        // Name and value pairs ended by a null: one pair is fixed, two slots wait for the
        // authorization, and the fifth stays null as the end.
        const char* headers[] = {"Content-Type", "application/json", nullptr, nullptr, nullptr};
        if (!exchange->authorization.empty()) {
            headers[2] = "Authorization";
            headers[3] = exchange->authorization.c_str();
        }
        attr.requestHeaders = headers;
        attr.requestData = exchange->body.data();
        attr.requestDataSize = exchange->body.size();
        emscripten_fetch(&attr, exchange->url.c_str());
    }
};

// The requests waiting for the one in flight (see the class): each starts when the answer to the
// one before has come.
struct FetchBackendClient::Lane {
    std::deque<std::function<void()>> waiting;
    bool busy = false;

    void Add(std::function<void()> request) {
        waiting.push_back(std::move(request));
        if (!busy) Next();
    }
    // Called by Add when the lane is idle and by `deliver` when a request has its outcome. `busy`
    // stays true from one request to the next and drops only when nothing waits.
    void Next() {
        if (waiting.empty()) {
            busy = false;
            return;
        }
        busy = true;
        // Taken off the queue before it runs, so a call back into the lane finds the queue already
        // in order.
        std::function<void()> request = std::move(waiting.front());
        waiting.pop_front();
        request();
    }
};

namespace {

// Status 0 and any status but 200 become failures; even a 204 goes to DecodeError.
template <class Result>
BackendOutcome<Result> OutcomeOf(const char* operation, const FetchBackendClient::Answer& answer,
                                 const std::string& server) {
    if (answer.status == 0)
        return BackendOutcome<Result>::Failure(
            {operation, BackendErrorCode::ServiceUnavailable,
             "cannot reach the back end at " + (server.empty() ? std::string("the page's server") : server)});
    if (answer.status != 200)
        return BackendOutcome<Result>::Failure(
            Backend::Wire::DecodeError(operation, answer.status, answer.body));
    // A parse or decoding error must not escape into the fetch's callback: as a failure it still
    // reaches `deliver`, and the lane moves on.
    try {
        return BackendOutcome<Result>::Success(
            Backend::Wire::Decode<Result>(nlohmann::json::parse(answer.body)));
    } catch (const std::exception& error) {
        return BackendOutcome<Result>::Failure(
            {operation, BackendErrorCode::ServiceUnavailable,
             std::string("the back end's answer is malformed: ") + error.what()});
    }
}

}  // namespace

FetchBackendClient::FetchBackendClient(std::string baseUrl, Engine::MainThreadQueue& answers,
                                       unsigned timeoutMs)
    : baseUrl_(std::move(baseUrl)),
      answers_(answers),
      timeoutMs_(timeoutMs),
      lane_(std::make_shared<Lane>()) {
    // Paths are joined as baseUrl_ + "/v1/...", so one ending slash is dropped to avoid "//v1".
    if (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

FetchBackendClient::~FetchBackendClient() {
    *alive_ = false;
}

// The request is encoded here, so it need not outlive the call. `operation` is kept as a bare
// pointer until the answer comes and must be a string literal or live as long.
template <class Result, class Request>
void FetchBackendClient::Send(const char* operation, const Request& request, BackendSuccess<Result> onSuccess,
                              BackendFailure onError) {
    auto promised = answers_.Promise();
    auto deliver = [promised, alive = alive_, lane = lane_, onSuccess = std::move(onSuccess),
                    onError = std::move(onError)](BackendOutcome<Result> outcome) mutable {
        if (!*alive) {
            // The waiting closures hold the lane that holds them; clearing them breaks that circle
            // and keeps them from being sent.
            lane->waiting.clear();
            // An empty call answers the promise without touching the game's callbacks.
            promised->Post([] {});
            return;
        }
        // Needed after success and failure alike: without it `busy` stays true and later requests
        // never start.
        lane->Next();
        DeliverOutcome<Result>(*promised, std::move(outcome), std::move(onSuccess), std::move(onError));
    };
    // The answers may come after the client is gone: they hold what they need, not the client.
    auto send = [server = baseUrl_, url = baseUrl_ + "/v1/" + operation,
                 body = Backend::Wire::Encode(request).dump(), timeout = timeoutMs_,
                 operation](const std::string& ticket, auto answer) {
        // Copies the address and body, so the session can call this again with a new ticket after
        // logging in.
        Exchange::Start(url, body, ticket, timeout,
                        [server, operation, answer = std::move(answer)](const Answer& reply) mutable {
                            answer(OutcomeOf<Result>(operation, reply, server));
                        });
    };
    // Goes straight to Exchange::Start: in the lane it would wait behind the very request that
    // needs the new ticket. The empty ticket leaves out the Authorization header.
    auto logIn = [server = baseUrl_, timeout = timeoutMs_](const LoginEnvelope& how, auto answer) {
        Exchange::Start(server + "/v1/LoginWithDeviceId", Backend::Wire::Encode(how).dump(), {}, timeout,
                        [server, answer = std::move(answer)](const Answer& reply) mutable {
                            answer(OutcomeOf<LoginResult>("LoginWithDeviceId", reply, server));
                        });
    };
    // The ticket is the one held when the request goes out, after those made before it.
    lane_->Add([session = session_, send = std::move(send), logIn = std::move(logIn),
                deliver = std::move(deliver)]() mutable {
        // The captures are moved out, so this closure is good for one call, which is what
        // Lane::Next gives it.
        BackendSession::Run<Result>(session, session->Ticket(), std::move(send), std::move(logIn),
                                    std::move(deliver));
    });
}

void FetchBackendClient::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                           BackendSuccess<LoginResult> onSuccess, BackendFailure onError) {
    // The title's id travels with the request, and the same envelope goes to StartingSession along
    // with the session.
    LoginEnvelope envelope{settings().titleId, request};
    Send<LoginResult>("LoginWithDeviceId", envelope,
                      StartingSession(session_, envelope, std::move(onSuccess)), std::move(onError));
}

// The operation's name becomes its path as well as its label in errors: GetAccountInfo posts to
// /v1/GetAccountInfo, so renaming one in the list changes the address called.
#define RACER_FETCH_FORWARD(Operation, Request, Result)                                          \
    void FetchBackendClient::Operation(const Request& request, BackendSuccess<Result> onSuccess, \
                                       BackendFailure onError) {                                 \
        Send<Result>(#Operation, request, std::move(onSuccess), std::move(onError));             \
    }

RACER_BACKEND_OPERATIONS(RACER_FETCH_FORWARD)

#undef RACER_FETCH_FORWARD

}  // namespace Web
