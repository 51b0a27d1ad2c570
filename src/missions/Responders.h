#pragma once
// Small behaviours that react to what touches their object: an obstacle that
// stops colliding after the vehicle's first touch, a hazard that fails the
// level shortly after a touch, and a crop that the harvester cuts.

#include "platform/Registry.h"

namespace furrow {

class GameManager;

class Check_Collider : public Component {
  public:
    void onCollisionEnter(Object& other) override;
    static void describe(ClassBuilder<Check_Collider>& c);
};

class Damage : public Component {
  public:
    static constexpr float delaySeconds = 0.8f;

    Handle<GameManager> gm; // the level controller

    void onCollisionEnter(Object& other) override;
    void Wait();
    static void describe(ClassBuilder<Damage>& c);
};

class Crop : public Component {
  public:
    static constexpr float removeAfterSeconds = 1.0f;

    void onTriggerEnter(Object& other) override;
    static void describe(ClassBuilder<Crop>& c);
};

} // namespace furrow
