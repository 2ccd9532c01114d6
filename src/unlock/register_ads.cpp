/*
 * Registers the types for advertising and its rewards. Adsmanager is registered here, not in
 * registerLockComponents, and Freegift's Give becomes callable by name.
 */
#include "platform/ads/simulated_ads.h"
#include "unlock/ads.h"
#include "unlock/adsmanager.h"
#include "unlock/freegift.h"
#include "unlock/register.h"

namespace dressup {

void registerAdsComponents(TypeRegistry& r) {
    registerAds(r);
    registerAdsmanager(r);
    r.add<Freegift>("Freegift").op("Give", &Freegift::Give);
    registerSimulatedAdComponents(r);
}

} // namespace dressup
