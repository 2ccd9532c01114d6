#pragma once
// The advertising service: advertisements served by placement name.
//
// Rules:
// - Reports reach their listener on the game-logic thread during a later frame
//   (deliver()), never inside the call that caused them.
// - A listener is a component; a report for a listener that has been destroyed
//   is dropped.
// - initialise reports exactly once; each load reports loaded or failed; each
//   show reports started, possibly clicked, then failed or completed.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/handle.h"

namespace dressup {

enum class AdCompletion { Skipped, Completed, Unknown };
enum class AdError { Internal, NotReady, NoFill, Timeout, InvalidArgument };

class AdListener {
  public:
    virtual ~AdListener() = default;
    virtual void onInitializationComplete() = 0;
    virtual void onInitializationFailed(AdError error, const std::string& message) = 0;
    virtual void onAdLoaded(const std::string& placement) = 0;
    virtual void onAdFailedToLoad(const std::string& placement, AdError error,
                                  const std::string& message) = 0;
    virtual void onShowFailure(const std::string& placement, AdError error,
                               const std::string& message) = 0;
    virtual void onShowStart(const std::string& placement) = 0;
    virtual void onShowClick(const std::string& placement) = 0;
    virtual void onShowComplete(const std::string& placement, AdCompletion state) = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

class AdService {
  public:
    virtual ~AdService() = default;
    // listener: a component that implements AdListener.
    virtual void initialize(const std::string& gameId, bool testMode, Ref<Component> listener) = 0;
    virtual void setBannerPosition(BannerPosition position) = 0;
    virtual void loadBanner(const std::string& placement, std::function<void()> onLoaded,
                            std::function<void(const std::string&)> onError,
                            Ref<Component> owner) = 0;
    virtual void showBanner(const std::string& placement) = 0;
    virtual void load(const std::string& placement, Ref<Component> listener) = 0;
    virtual void show(const std::string& placement, Ref<Component> listener) = 0;
};

} // namespace dressup
