#pragma once
// The formats of ads as the revenue reports name them.
#include <string>

namespace tarvelo {

enum class AdFormat { Banner = 0, MREC = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4 };

// "Banner", "MREC", "Interstitial", "Rewarded", "AppOpen".
const char* AdFormatName(AdFormat format);
// The format an adapter names in any case ("MREC", "INTERSTITIAL", "rewarded"); false for a
// name that is none of them.
bool ParseAdFormat(const std::string& name, AdFormat& format);

}  // namespace tarvelo
