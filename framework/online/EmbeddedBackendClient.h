#pragma once
#include <memory>
#include <string>

#include "online/BackendClient.h"
#include "online/BackendSession.h"
#include "online/BackendWorker.h"

namespace Engine {
class MainThreadQueue;
}

namespace Backend {
class BackendService;
}

namespace Framework {

// The client of the back end that runs in the same process. Each request is worked on by the
// client's own thread (the service's database work never runs in a frame), and its answer is
// handed to the main thread through the scene's queue, so it runs in a later frame, just as an
// answer from a network would. The session ticket of a log-in takes effect when the log-in's
// answer is delivered; a request refused as "not authenticated" although the session was
// started (it expired) is repeated once after logging in again. The queue must outlive the
// client.
class EmbeddedBackendClient final : public BackendClient {
public:
    EmbeddedBackendClient(std::shared_ptr<Backend::BackendService> service, Engine::MainThreadQueue& answers);

    bool IsLoggedIn() const { return !session_->Ticket().empty(); }
    // Waits until every request made so far has been worked on (its answer is then queued).
    void WaitIdle() { worker_.WaitIdle(); }

    void LoginWithDeviceId(const LoginWithDeviceIdRequest& request, BackendSuccess<LoginResult> onSuccess,
                           BackendFailure onError) override;
    // GetAccountInfo to UpdateDisplayName: the operations of the back end's list.
    RACER_BACKEND_CLIENT_OVERRIDES

private:
    // Works `call(service, ticket)` out on the worker and delivers its outcome on the main thread.
    template <class Result, class Call>
    void Send(Call call, BackendSuccess<Result> onSuccess, BackendFailure onError);

    std::shared_ptr<Backend::BackendService> service_;
    Engine::MainThreadQueue& answers_;
    // Shared with log-in answers in flight, which may arrive after the client is gone.
    std::shared_ptr<BackendSession> session_ = std::make_shared<BackendSession>();
    BackendWorker worker_{true};  // last member: it stops first, while the rest still stands
};

}  // namespace Framework
