#pragma once
// An obstacle that gives way: after the vehicle's first touch it no longer
// blocks or touches anything.

#include "platform/Describe.h"

namespace furrow {

class Check_Collider : public Component {
  public:
    void onCollisionEnter(Object& other) override;
    static void describe(ClassBuilder<Check_Collider>& c);
};

} // namespace furrow
