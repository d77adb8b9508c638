#pragma once
#include "platform/core/Component.h"

namespace Vantorel::Common {

// The adapter between the ad module and an advertising service, a component on the ad module's
// own object. This one is connected to no service: a request shows nothing and no callback
// comes back, so a rewarded ad is never ready and never completes (the debug bypass still
// grants rewards). A service adapter derives from it and overrides both requests.
class AdNetworkModule : public Engine::ComponentOf<AdNetworkModule> {
public:
    virtual void ShowRewardedVideo() {}
    virtual void ShowInterstitialVideo() {}
};

}  // namespace Vantorel::Common
