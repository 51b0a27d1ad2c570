#pragma once
// On a panel: puts the top-left banner and an interstitial up each time the
// panel is shown, and takes the banner down each time it is hidden.

#include "platform/Component.h"

namespace furrow {

class Panel_ad : public Component {
  public:
    void onEnable() override;
    void onDisable() override;
};

} // namespace furrow
