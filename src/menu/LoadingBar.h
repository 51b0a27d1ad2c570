#pragma once
// The loading screen's bar: fills from empty to full over its seconds of
// game time, counted from each time its screen is shown.

#include "platform/Component.h"
#include "platform/Describe.h"

namespace furrow {

class Image;

class LoadingBar : public Component {
  public:
    Handle<Image> bar;     // its fill amount shows the progress
    float seconds = 3.0f;  // the menu's wait before the level loads
    float progress = 0.0f; // 0..1, what the bar shows now

    void onEnable() override;
    void update() override;

    static void describe(ClassBuilder<LoadingBar>& c);

  private:
    void show();

    double elapsed_ = 0.0;
};

} // namespace furrow
