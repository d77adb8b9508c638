/*
 * Turns the advertising states and errors into fixed texts named after their enumerators. The
 * results are string literals, so callers may keep the pointers and must not free them.
 */
#include "ads/AdService.h"

namespace Framework {

const char* ToText(AdShowCompletionState state) {
    switch (state) {
        case AdShowCompletionState::Skipped:
            return "Skipped";
        case AdShowCompletionState::Completed:
            return "Completed";
        case AdShowCompletionState::Unknown:
            return "Unknown";
    }
    // Reached by a value outside the enumerators, such as 3 made by a cast. With no default label
    // in the switch, a compiler can still warn when a new enumerator has no case.
    return "Unknown";
}

// A zero value here reads "Unknown", while a zero AdShowCompletionState reads "Skipped".
const char* ToText(AdInitializationError error) {
    switch (error) {
        case AdInitializationError::Unknown:
            return "Unknown";
        case AdInitializationError::InternalError:
            return "InternalError";
        case AdInitializationError::InvalidArgument:
            return "InvalidArgument";
        case AdInitializationError::AdBlockerDetected:
            return "AdBlockerDetected";
    }
    return "Unknown";
}

// Some texts are shared with the other error enums, "NotInitialized" with AdShowError for one, so
// a message built from them has to say which step failed.
const char* ToText(AdLoadError error) {
    switch (error) {
        case AdLoadError::Unknown:
            return "Unknown";
        case AdLoadError::NotInitialized:
            return "NotInitialized";
        case AdLoadError::InternalError:
            return "InternalError";
        case AdLoadError::InvalidArgument:
            return "InvalidArgument";
        case AdLoadError::NoFill:
            return "NoFill";
        case AdLoadError::Timeout:
            return "Timeout";
    }
    return "Unknown";
}

// A new enumerator needs its own case here, or it is reported as "Unknown".
const char* ToText(AdShowError error) {
    switch (error) {
        case AdShowError::Unknown:
            return "Unknown";
        case AdShowError::NotInitialized:
            return "NotInitialized";
        case AdShowError::NotReady:
            return "NotReady";
        case AdShowError::VideoPlayerError:
            return "VideoPlayerError";
        case AdShowError::InvalidArgument:
            return "InvalidArgument";
        case AdShowError::NoConnection:
            return "NoConnection";
        case AdShowError::AlreadyShowing:
            return "AlreadyShowing";
        case AdShowError::InternalError:
            return "InternalError";
    }
    return "Unknown";
}

}  // namespace Framework
