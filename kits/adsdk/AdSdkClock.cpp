/*
 * Reads the real time once per frame and advances every SDK's worker to that same moment.
 */
#include "kits/adsdk/AdSdkClock.h"

#include "engine/core/Time.h"
#include "kits/adsdk/LocalSdkBase.h"

namespace tarvelo {

void AdSdkClock::Start() { SystemInstance<AdSdkClock>(); }

void AdSdkClock::EndOfFrame() {
  const double now = Time::RealTimeSinceStart();
  for (LocalSdkBase* sdk : LocalSdkBase::All()) sdk->Worker().Advance(now);
}

}  // namespace tarvelo
