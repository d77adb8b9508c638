#pragma once
#include <memory>
#include <utility>

#include "core/MainThreadQueue.h"
#include "online/BackendClient.h"
#include "online/BackendSession.h"

namespace Framework {

// What every client does with an answer worked out on its worker: it is posted to the main
// thread through the promise made when the request was sent, and there handed to the success
// or the error callback.
template <class Result>
void DeliverOutcome(Engine::MainThreadQueue::Promised& promised, BackendOutcome<Result> outcome,
                    BackendSuccess<Result> onSuccess, BackendFailure onError) {
    promised.Post(
        [outcome = std::move(outcome), onSuccess = std::move(onSuccess), onError = std::move(onError)]() {
            if (outcome.ok()) {
                if (onSuccess) onSuccess(*outcome.result);
            } else if (onError) {
                onError(outcome.error);
            }
        });
}

// A log-in's success callback that first starts the client's session with the answer's ticket,
// so the session starts when the answer arrives, as it would over a network. The session is held
// weakly: an answer may arrive after its client is gone.
inline BackendSuccess<LoginResult> StartingSession(const std::shared_ptr<BackendSession>& session,
                                                   LoginEnvelope envelope,
                                                   BackendSuccess<LoginResult> onSuccess) {
    return [session = std::weak_ptr<BackendSession>(session), envelope = std::move(envelope),
            onSuccess = std::move(onSuccess)](const LoginResult& result) {
        if (auto live = session.lock()) live->Start(result.sessionTicket, envelope);
        if (onSuccess) onSuccess(result);
    };
}

}  // namespace Framework
