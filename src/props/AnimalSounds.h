#pragma once
// An animal's calls, at random intervals.

#include "platform/Describe.h"

#include <string>
#include <vector>

namespace furrow {

class AnimalSounds : public Component {
  public:
    std::vector<std::string> sounds; // clips; entries 1 and 2 are the ones played
    float timeBetweenSounds = 0.0f;  // the current interval, seconds
    float timer = 0.0f;              // seconds since the last call
    float minTime = 0.0f;
    float maxTime = 0.0f;

    void update() override;
    void PlaySound();

    static void describe(ClassBuilder<AnimalSounds>& c);

  private:
    void play(int entry);
};

} // namespace furrow
