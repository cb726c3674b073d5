#pragma once
// The banner sizes a scene can choose, and the SDK size each stands for.

#include <cstdint>

#include "platform/ads/ad_sdk.h"

namespace cc {

enum class BannerSizeEnum : int32_t {
  Banner = 0,
  MediumRectangle = 1,
  IABBanner = 2,
  Leaderboard = 3,
  SmartBanner = 4
};

struct BannerSizeEnumExtensions {
  // Any value outside the list gives the standard 320 x 50 banner.
  static AdSize GetSize(BannerSizeEnum size) {
    switch (size) {
      case BannerSizeEnum::MediumRectangle:
        return AdSize::mediumRectangle();
      case BannerSizeEnum::IABBanner:
        return AdSize::iabBanner();
      case BannerSizeEnum::Leaderboard:
        return AdSize::leaderboard();
      case BannerSizeEnum::SmartBanner:
        return AdSize::smartBanner();
      case BannerSizeEnum::Banner:
        break;
    }
    return AdSize::banner();
  }
};

}  // namespace cc
