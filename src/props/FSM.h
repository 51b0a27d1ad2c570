#pragma once
// An animal's wandering: it roams the navigation mesh around where it was
// made, rests now and then, walks back when it strays too far, and walks or
// grazes by whether it moves.

#include "platform/Describe.h"
#include "platform/Fields.h"

#include <optional>
#include <vector>

namespace furrow {

class NavAgent;

class FSM : public Component {
  public:
    enum class State { Idle = 0, Search = 1, BackHome = 2, Flee = 3 };

    static constexpr float wanderRadius = 10.0f; // strays this far before going home
    static constexpr float homeRadius = 4.0f;    // rests once back this close

    float gravity = 10.0f;
    float speed = 6.0f;     // 2 while moving, 0 while standing
    float timer = 1.0f;     // counts wander moves
    float timeCheck = 0.0f; // game time of the last wander move
    float idlingTime = 5.0f;
    float idleTimeReset = 5.0f;
    bool alive = true;
    bool idling = false;
    bool iamACow = false; // cows walk twice as fast in their clip
    Handle<NavAgent> agent;
    State state = State::Search;
    Vec3 target{0.0f};
    Vec3 homePosition{0.0f};
    Vec3 moveDirection{0.0f};
    Vec3 lookDirection{0.0f};
    std::vector<Vec3> SafePosition;

    void awake() override;
    void start() override;
    void update() override;

    static void describe(ClassBuilder<FSM>& c);

  private:
    Task FSMach();
    void searchStep();
    void idleStep();
    void homeStep();
    float distanceFromHome() const;
    void headFor(Vec3 destination);

    // The point the agent was last sent to: heading home asks for it on every
    // frame, and planning the same way anew each time is the herd's main cost.
    std::optional<Vec3> headingFor_;
};

template <> struct EnumNames<FSM::State> {
    static constexpr std::string_view names[] = {"Idle", "Search", "BackHome", "Flee"};
};

} // namespace furrow
