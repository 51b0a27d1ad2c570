#pragma once
// A guide arrow that turns every frame to face one of its targets.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Object.h"

#include <vector>

namespace furrow {

class ArrowPointScript : public Component {
  public:
    std::vector<Handle<Object>> Directionpoint; // targets the arrow can face
    static Handle<ArrowPointScript> instance;   // the first arrow started
    int i = 0;                                  // which target it faces; set in the scene

    void start() override;
    void update() override;

    static void describe(ClassBuilder<ArrowPointScript>& c);
};

} // namespace furrow
