/*
 * Answers back-end requests from a service inside the process without running them on the caller's
 * thread. Each operation goes through Send, which queues a job on the worker; the job calls the
 * service through BackendSession::Run and posts the outcome to the main thread. A log-in's success
 * callback starts the session, whose ticket later requests carry.
 */
#include "online/EmbeddedBackendClient.h"

#include "core/MainThreadQueue.h"
#include "online/BackendDelivery.h"
#include "service/BackendService.h"

namespace Framework {

using Backend::BackendService;

EmbeddedBackendClient::EmbeddedBackendClient(std::shared_ptr<BackendService> service,
                                             Engine::MainThreadQueue& answers)
    : service_(std::move(service)), answers_(answers) {}

template <class Result, class Call>
void EmbeddedBackendClient::Send(Call call, BackendSuccess<Result> onSuccess, BackendFailure onError) {
    // Taken on the calling thread and captured by the job together with the service and session,
    // so the job never touches the client itself.
    auto promised = answers_.Promise();
    worker_.Submit([service = service_, session = session_, ticket = session_->Ticket(),
                    call = std::move(call), promised, onSuccess = std::move(onSuccess),
                    onError = std::move(onError)]() mutable {
        // Moves the callbacks out, so it can serve only one outcome per job; Run calls it once.
        const auto deliver = [&](BackendOutcome<Result> outcome) {
            DeliverOutcome<Result>(*promised, std::move(outcome), std::move(onSuccess), std::move(onError));
        };
        // Without a service the caller still gets an answer, through the same queue as any other.
        if (!service) {
            deliver(
                BackendOutcome<Result>::Failure({"", BackendErrorCode::ServiceUnavailable, "no back end"}));
            return;
        }
        // The lambdas capture by reference, which holds only because both answer before returning,
        // while the job's captures are still alive.
        BackendSession::Run<Result>(
            session, ticket,
            [&](const std::string& current, auto answer) { answer(call(*service, current)); },
            [&](const LoginEnvelope& how, auto answer) {
                answer(service->LoginWithDeviceId(how.titleId, how.request));
            },
            deliver);
    });
}

void EmbeddedBackendClient::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                              BackendSuccess<LoginResult> onSuccess, BackendFailure onError) {
    // The session starts when the answer arrives, as it would over a network.
    LoginEnvelope envelope{settings().titleId, request};
    // The ticket argument is ignored, since a log-in is what obtains one.
    Send<LoginResult>(
        [envelope](BackendService& service, const std::string&) {
            return service.LoginWithDeviceId(envelope.titleId, envelope.request);
        },
        StartingSession(session_, envelope, std::move(onSuccess)), std::move(onError));
}

// The other requests send the session ticket the client holds at the moment of the call.
#define FORWARD_TO_SERVICE(Operation, Request, Result)                                                    \
    void EmbeddedBackendClient::Operation(const Request& request, BackendSuccess<Result> onSuccess,       \
                                          BackendFailure onError) {                                       \
        Send<Result>([request](BackendService& service,                                                   \
                               const std::string& ticket) { return service.Operation(ticket, request); }, \
                     std::move(onSuccess), std::move(onError));                                           \
    }

// Defines one forwarding method for each operation in the list.
RACER_BACKEND_OPERATIONS(FORWARD_TO_SERVICE)

#undef FORWARD_TO_SERVICE

}  // namespace Framework
