#include "game/game_components.h"
#include "platform/ads/simulated_ads.h"
#include "unlock/ads.h"
#include "unlock/adsmanager.h"

namespace dressup {

void registerAdsComponents(TypeRegistry& r) {
    registerAds(r);
    registerAdsmanager(r);
    registerSimulatedAdComponents(r);
}

} // namespace dressup
