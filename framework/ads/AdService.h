#pragma once
#include <string>
#include <type_traits>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/Scene.h"

namespace Framework {

// How a shown ad ended.
enum class AdShowCompletionState { Skipped = 0, Completed = 1, Unknown = 2 };

enum class AdInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};

const char* ToText(AdShowCompletionState state);
const char* ToText(AdInitializationError error);
const char* ToText(AdLoadError error);
const char* ToText(AdShowError error);

// What the advertising service reports back, in three listener roles.
class AdInitializationListener {
public:
    virtual ~AdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdInitializationError error, const std::string& message) = 0;
};

class AdLoadListener {
public:
    virtual ~AdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& adUnitId, AdLoadError error,
                                  const std::string& message) = 0;
};

class AdShowListener {
public:
    virtual ~AdShowListener() = default;
    virtual void OnShowFailure(const std::string& adUnitId, AdShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& adUnitId) = 0;
    virtual void OnShowClick(const std::string& adUnitId) = 0;
    virtual void OnShowComplete(const std::string& adUnitId, AdShowCompletionState state) = 0;
};

// A listener reached through a weak reference to the component that implements it: an answer
// that arrives after that component was destroyed is dropped.
template <class Listener>
class AdListenerRef {
public:
    AdListenerRef() = default;
    template <class ListeningComponent>
    requires std::is_base_of_v<Engine::Object, ListeningComponent> &&
        std::is_convertible_v<ListeningComponent*, Listener*>
        AdListenerRef(ListeningComponent& component) : guard_(&component), listener_(&component) {}

    Listener* Get() const { return guard_.GetObject() ? listener_ : nullptr; }

private:
    Engine::RefBase guard_;
    Listener* listener_ = nullptr;
};

// The advertising service as the game sees it: initialise with a game identifier, load ad
// units and show them. Every answer reaches its listener on the main thread in a later frame.
// Implementations are scene components, so they can keep time and be found in the scene.
class AdService : public Engine::Component {
public:
    virtual void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementMode,
                            AdListenerRef<AdInitializationListener> listener) = 0;
    virtual void Load(const std::string& adUnitId, AdListenerRef<AdLoadListener> listener) = 0;
    virtual void Show(const std::string& adUnitId, AdListenerRef<AdShowListener> listener) = 0;
    // True while a shown ad covers the screen (the game stands still then); a service whose ads
    // cover nothing of the game's own says false.
    virtual bool IsCoveringScreen() const { return false; }

protected:
    // Hands a listener call to the main thread's queue; it runs at the start of the next frame.
    template <class Listener, class Call>
    void Deliver(const AdListenerRef<Listener>& listener, Call call) {
        scene().Post([listener, call = std::move(call)]() {
            if (Listener* target = listener.Get()) call(*target);
        });
    }
};

}  // namespace Framework
