#pragma once
// A part of a button's look that follows whether the button takes touches:
// a lock on a locked level, the price on a vehicle not yet bought. It shows
// its own object's image and text while the button is locked (or, with
// whenLocked false, while it is not).

#include "platform/Component.h"
#include "platform/Describe.h"

namespace furrow {

class Button;

class LockedLook : public Component {
  public:
    Handle<Button> button;  // the button watched
    bool whenLocked = true; // shown while the button ignores touches

    void onEnable() override;
    void lateUpdate() override;

    static void describe(ClassBuilder<LockedLook>& c);

  private:
    void refresh();
};

} // namespace furrow
