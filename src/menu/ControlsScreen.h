#pragma once
// The controls screen: a row for each of the player's actions with its
// keyboard key and its gamepad button. Pressing one waits for the next key
// (or button) and binds it; Escape gives up. The keys are saved in the
// settings file as the actions that differ from the defaults.

#include "platform/Describe.h"

#include <string>

namespace furrow {

class ControlsScreen : public Component {
  public:
    Handle<Object> rows; // a row per action, named after the action

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Bound to a row's "Key" and "Pad" buttons.
    void Rebind(Object* button);
    // Every action back to its default keys.
    void ResetAll();

    static void describe(ClassBuilder<ControlsScreen>& c);

  private:
    void stopWaiting();
    void refresh();

    std::string action_; // the action waiting for a key, or ""
    bool pad_ = false;
    // The frame of the press that began the wait still holds its key (Enter,
    // the pad's A): keys count from the next frame on.
    long long began_ = 0;
};

} // namespace furrow
