#pragma once
// A coin along a level: picked up by the vehicle's bubble (CoinMove), and
// sent flying to the vehicle once its coin detector, switched on by a magnet,
// touches it. Picking coins up pays nothing; coins are there for fun.

#include "platform/Describe.h"

namespace furrow {

class CoinMove;

class Coin : public Component {
  public:
    Handle<Object> playerTransform; // the vehicle, looked up at start
    float moveSpeed = 17.0f;        // world units per second of game time
    Handle<CoinMove> coinMoveScript;

    void start() override;
    void onTriggerEnter(Object& other) override;

    static void describe(ClassBuilder<Coin>& c);
};

} // namespace furrow
