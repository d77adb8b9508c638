#pragma once
#include <functional>
#include <string>

#include "online/BackendWireNames.h"

namespace Framework {

template <class Result>
using BackendSuccess = std::function<void(const Result&)>;
using BackendFailure = std::function<void(const BackendError&)>;

// Settings of a client: which title of the back end it talks to.
struct BackendClientSettings {
    std::string titleId;
};

// The game's client of the online back end. Every operation is asynchronous: it sends its
// request and returns; exactly one of the two callbacks runs later, on the main thread, in a
// later frame (either may be empty). Requests carry only values, and the session is the
// client's own (set by a successful log-in), so an implementation may talk to a back end in the
// same process or over a network alike.
class BackendClient {
public:
    virtual ~BackendClient() = default;

    BackendClientSettings& settings() { return settings_; }
    const BackendClientSettings& settings() const { return settings_; }

    // Logs in with a device's identifier; with `createAccount` an unknown device gets a new
    // account. Later requests act for that account.
    virtual void LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                   BackendSuccess<LoginResult> onSuccess, BackendFailure onError) = 0;
    // The operations of the back end's list (wire/BackendTypes.h), each in the session of the
    // last log-in, as `Operation(request, onSuccess, onError)`. UpdatePlayerStatistics sets the
    // listed statistics to the given values.
#define RACER_BACKEND_CLIENT_OPERATION(Operation, Request, Result)                   \
    virtual void Operation(const Request& request, BackendSuccess<Result> onSuccess, \
                           BackendFailure onError) = 0;
    RACER_BACKEND_OPERATIONS(RACER_BACKEND_CLIENT_OPERATION)
#undef RACER_BACKEND_CLIENT_OPERATION

private:
    BackendClientSettings settings_;
};

}  // namespace Framework

// In a client's class: its overrides of the operations of the back end's list.
#define RACER_BACKEND_CLIENT_OVERRIDE(Operation, Request, Result)              \
    void Operation(const ::Framework::Request& request,                        \
                   ::Framework::BackendSuccess<::Framework::Result> onSuccess, \
                   ::Framework::BackendFailure onError) override;
#define RACER_BACKEND_CLIENT_OVERRIDES RACER_BACKEND_OPERATIONS(RACER_BACKEND_CLIENT_OVERRIDE)
