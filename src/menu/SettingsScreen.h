#pragma once
// The settings screen, one prefab for the menu and the pause panel: rows of
// a name, a value and two arrows that step it. Each change is live at once
// and written to the settings file; the window and the drawing follow the
// file's values at the start of the next frame (app/WindowedGame.cpp).

#include "platform/Describe.h"

#include <string>

namespace furrow {

class SettingsScreen : public Component {
  public:
    Handle<Object> rows;     // the rows, each named after its setting
    Handle<Object> card;     // the settings themselves, hidden under the controls
    Handle<Object> controls; // the controls screen

    void onEnable() override;
    // Bound to a row's "Less" and "More" buttons.
    void Step(Object* button);
    void OpenControls();
    void CloseControls();

    static void describe(ClassBuilder<SettingsScreen>& c);

  private:
    // One step of a row's value: +1 or -1; false for a row it does not know.
    bool step(const std::string& row, int direction);
    // What a row's value shows, as the player's settings hold it.
    std::string valueText(const std::string& row) const;
    void refresh();
};

// Saves the player's settings; a failure is logged and play goes on.
void saveSettings();

} // namespace furrow
