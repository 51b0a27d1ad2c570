/*
 * Shows ads when its panel is enabled; disabling hides only the banner.
 */
#include "menu/Panel_ad.h"

#include "platform/Ads.h"

namespace furrow {

void Panel_ad::onEnable() {
    showBanner(AdCorner::TopLeft);
    showInterstitial();
}

void Panel_ad::onDisable() {
    hideBanner(AdCorner::TopLeft);
}

} // namespace furrow
