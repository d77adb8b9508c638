#pragma once
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "online/BackendClient.h"
#include "online/BackendSession.h"
#include "online/BackendWorker.h"

namespace Engine {
class MainThreadQueue;
}

namespace httplib {
class Client;
}

namespace Framework {

// The client of a back-end server over HTTP/JSON (the exchange of wire/BackendWire.h). Each
// request goes out on the client's own thread with connect and read time-outs, and its answer
// (or the failure to reach the server) is handed to the main thread through the scene's queue,
// so no frame waits for the network. The session ticket of a log-in takes effect when the
// log-in's answer is delivered. When the server answers "not authenticated" to a request of a
// client that has logged in (an expired ticket), the client logs in again once, as it did last,
// and repeats the request. The queue must outlive the client.
class HttpBackendClient final : public BackendClient {
public:
    struct Options {
        std::chrono::milliseconds connectTimeout{3000};
        std::chrono::milliseconds readTimeout{5000};
    };

    // `baseUrl`: http://HOST:PORT or https://HOST:PORT, without a path.
    HttpBackendClient(std::string baseUrl, Engine::MainThreadQueue& answers, Options options);
    HttpBackendClient(std::string baseUrl, Engine::MainThreadQueue& answers)
        : HttpBackendClient(std::move(baseUrl), answers, Options{}) {}
    ~HttpBackendClient() override;

    bool IsLoggedIn() const;
    // Waits until every request made so far has been answered (its answer is then queued).
    void WaitIdle() { worker_.WaitIdle(); }
    // Whether the address has the form above.
    static bool IsUsableUrl(const std::string& url);

    void LoginWithDeviceId(const LoginWithDeviceIdRequest& request, BackendSuccess<LoginResult> onSuccess,
                           BackendFailure onError) override;
    // GetAccountInfo to UpdateDisplayName: the operations of the back end's list.
    RACER_BACKEND_CLIENT_OVERRIDES

private:
    struct Connection;

    template <class Result, class Request>
    void Send(const char* operation, Request request, BackendSuccess<Result> onSuccess,
              BackendFailure onError);

    Engine::MainThreadQueue& answers_;
    std::shared_ptr<Connection> connection_;  // used on the worker only
    // Shared with the worker and with log-in answers in flight, which may arrive after the
    // client is gone.
    std::shared_ptr<BackendSession> session_ = std::make_shared<BackendSession>();
    BackendWorker worker_{false};  // last member: it stops first, while the rest still stands
};

}  // namespace Framework
