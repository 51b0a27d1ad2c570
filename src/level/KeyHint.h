#pragma once
// A small label on an overlay button naming the keys (or, with a gamepad,
// the pad buttons) that do the same. Labels show the first time a level is
// played on a computer and stay hidden on a phone, where fingers need none.

#include "platform/Describe.h"

#include <string>
#include <vector>

namespace furrow {

class KeyHint : public Component {
  public:
    // The player's actions the button stands for: the label names the keys
    // bound to them now, so a rebound key shows as it is.
    std::vector<std::string> actions;
    std::string key; // the keyboard's name, for a button with no action ("Enter")
    std::string pad; // the gamepad's name, where no pad button is bound ("RT")

    void update() override;

    static void describe(ClassBuilder<KeyHint>& c);

  private:
    std::string label(bool gamepad) const;

    // The label as last built, and what it was built from: rebuilt only when
    // a key is rebound or a gamepad comes or goes.
    std::string text_;
    unsigned builtVersion_ = 0;
    bool builtForPad_ = false;
    bool built_ = false;
};

} // namespace furrow
