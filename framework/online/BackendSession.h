#pragma once
#include <mutex>
#include <optional>
#include <string>

#include "wire/BackendTypes.h"

namespace Framework {

// The session of a client, shared by the main thread (which starts it when a log-in answer is
// delivered) and the client's worker. A request that the back end answers "not authenticated"
// although the session was started (the ticket expired, or the back end lost it) is repeated
// once after logging in again the way the client last did.
class BackendSession {
public:
    std::string Ticket() const {
        std::lock_guard lock(mutex_);
        return ticket_;
    }
    void Start(std::string ticket, LoginEnvelope how) {
        std::lock_guard lock(mutex_);
        ticket_ = std::move(ticket);
        how.request.createAccount = false;  // a repeat log-in never makes a second account
        lastLogin_ = std::move(how);
    }

    // How the client last logged in (nothing before its first log-in).
    std::optional<LoginEnvelope> LastLogin() const {
        std::lock_guard lock(mutex_);
        return lastLogin_;
    }
    // On the worker: `call(ticket)` for the ticket the request was made with, and once more with
    // a fresh one when needed. `login(envelope)` answers a log-in outcome.
    template <class Result, class Call, class LogIn>
    BackendOutcome<Result> Run(const std::string& ticket, Call call, LogIn login) {
        BackendOutcome<Result> outcome = call(ticket);
        if (outcome.ok() || outcome.error.code != BackendErrorCode::NotAuthenticated || ticket.empty())
            return outcome;
        std::optional<LoginEnvelope> how;
        std::string current;
        {
            std::lock_guard lock(mutex_);
            how = lastLogin_;
            current = ticket_;
        }
        if (current == ticket && how) {  // unless another request logged in again already
            BackendOutcome<LoginResult> again = login(*how);
            if (!again.ok()) return outcome;
            current = again.result->sessionTicket;
            std::lock_guard lock(mutex_);
            ticket_ = current;
        }
        return current == ticket ? outcome : call(current);
    }

private:
    mutable std::mutex mutex_;
    std::string ticket_;
    std::optional<LoginEnvelope> lastLogin_;
};

}  // namespace Framework
