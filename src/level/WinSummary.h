#pragma once
// The win panel's account of the level: the coins it earned, counted up
// from 0 when the panel opens, the time left, the cones hit and the stars.
// It runs on frame time, so it counts whatever the time scale.

#include "platform/Describe.h"
#include "platform/Fields.h"

#include <vector>

namespace furrow {

class Image;
class Text;

class WinSummary : public Component {
  public:
    Handle<Text> coins;               // "+ 130"
    Handle<Text> timeLeft;            // "1:07"
    Handle<Text> cones;               // "2"
    std::vector<Handle<Image>> stars; // lit for the stars earned
    Color starLit{Vec4(1.0f, 0.83f, 0.3f, 1.0f)};
    Color starDim{Vec4(1.0f, 1.0f, 1.0f, 0.25f)};
    float countSeconds = 1.2f; // how long the coins take to count up

    // The coins as shown now.
    int shownCoins() const { return shown_; }

    void onEnable() override;
    void lateUpdate() override;
    static void describe(ClassBuilder<WinSummary>& c);

  private:
    void showCoins(int n);
    float counted_ = 0.0f; // seconds of counting so far
    int earned_ = 0;
    int shown_ = 0;
};

} // namespace furrow
