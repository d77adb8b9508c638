#pragma once
#include <memory>
#include <string>

#include "online/BackendClient.h"
#include "online/BackendSession.h"

namespace Engine {
class MainThreadQueue;
}

namespace Web {

// The game's client of a back-end server from a browser: the same exchange as the HTTP client
// (POST /v1/OPERATION, JSON, the session ticket as a bearer token), sent through the browser's
// fetch, which answers later on the page's one thread: no socket, no thread, and no frame waits.
// Each answer is handed to the game through the scene's queue. A request that gets no answer in
// `timeoutMs` (the server down, the phone offline) fails as the back end being unreachable. An
// answer "not authenticated" to a client that has logged in (an expired ticket) logs in again
// once, as it did last, and repeats the request. Requests go out one at a time in the order they
// were made, as the HTTP client's one thread sends them: the server has answered one before it
// sees the next, so a best score sent before a board is asked for is on the board.
class FetchBackendClient final : public Framework::BackendClient {
public:
    // `baseUrl`: the server's address without a path; empty: the server that served the page.
    FetchBackendClient(std::string baseUrl, Engine::MainThreadQueue& answers, unsigned timeoutMs = 8000);
    ~FetchBackendClient() override;

    void LoginWithDeviceId(const Backend::LoginWithDeviceIdRequest& request,
                           Framework::BackendSuccess<Backend::LoginResult> onSuccess,
                           Framework::BackendFailure onError) override;
    // GetAccountInfo to UpdateDisplayName: the operations of the back end's list.
    RACER_BACKEND_CLIENT_OVERRIDES

    // What an exchange ended with: an HTTP status (0: no answer) and the answer's body.
    struct Answer {
        int status = 0;
        std::string body;
    };
    struct Exchange;
    struct Lane;

private:
    template <class Result, class Request>
    void Send(const char* operation, const Request& request, Framework::BackendSuccess<Result> onSuccess,
              Framework::BackendFailure onError);

    std::string baseUrl_;
    Engine::MainThreadQueue& answers_;
    unsigned timeoutMs_;
    std::shared_ptr<Framework::BackendSession> session_ = std::make_shared<Framework::BackendSession>();
    // Cleared when the client goes: answers that arrive later are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<Lane> lane_;
};

}  // namespace Web
