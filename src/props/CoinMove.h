#pragma once
// A coin's flight to the vehicle, and its pick-up by the vehicle's bubble.

#include "platform/Describe.h"

namespace furrow {

class Coin;

class CoinMove : public Component {
  public:
    Handle<Coin> coinScript;

    void start() override;
    void update() override;
    void onTriggerEnter(Object& other) override;

    static void describe(ClassBuilder<CoinMove>& c);
};

} // namespace furrow
