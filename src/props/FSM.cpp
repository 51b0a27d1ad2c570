/*
 * Runs an animal as a state machine in a coroutine, one step per frame, while update separately
 * picks the clip from the agent's actual velocity. The steps share state, idling and target, and
 * send the agent off through headFor. Home is the position held at awake, and distances are
 * measured from it.
 */
#include "props/FSM.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"

namespace furrow {

void FSM::awake() {
    homePosition = object().position();
}

void FSM::start() {
    agent = object().get<NavAgent>();
    timeCheck = float(Engine::current().time().gameTime);
    state = State::Search;
    startCoroutine(FSMach());
    headFor(target);
}

// Skips a repeated request for the same point while the agent is enabled. A refused destination
// clears headingFor_, so the next call asks again.
void FSM::headFor(Vec3 destination) {
    if (!agent) return;
    // A disabled agent forgets its path: it is asked again until it walks.
    if (headingFor_ == destination && agent->enabled()) return;
    if (agent->setDestination(destination))
        headingFor_ = destination;
    else
        headingFor_.reset();
}

float FSM::distanceFromHome() const {
    return glm::length(object().position() - homePosition);
}

// Flee shares the walk home with BackHome. Clearing alive ends the loop for good, since only start
// launches it.
Task FSM::FSMach() {
    while (alive) {
        switch (state) {
        case State::Idle:
            idleStep();
            break;
        case State::Search:
            searchStep();
            break;
        case State::BackHome:
        case State::Flee:
            homeStep();
            break;
        }
        co_await nextFrame();
    }
}

void FSM::searchStep() {
    if (distanceFromHome() > wanderRadius) {
        idling = false;
        state = State::BackHome;
    }
    const float now = float(Engine::current().time().gameTime);
    // The wait is drawn anew on every frame, from 1 to 4 seconds. After 2.5 seconds a draw of 1 or
    // 2 triggers a move, and past 4 seconds any draw does.
    const int r = randomRange(1, 5);
    if (now - timeCheck > float(r)) {
        const Vec3 around = object().position() + randomInsideUnitSphere() * wanderRadius;
        // Without walkable ground nearby the animal heads for the drawn point itself.
        target = around;
        if (const Navigation* nav = Navigation::find())
            target = nav->nearestPoint(around, wanderRadius, 1).value_or(around);
        headFor(target);
        timeCheck = now;
        timer += 1.0f;
    }
    // q runs from 1 to 9, so a count of 1 never brings a rest. After a rest chosen here the count
    // restarts at 0, so at least two more moves come before the next such rest.
    const int q = randomRange(1, 10);
    if (timer > float(q)) {
        state = State::Idle;
        timer = 0.0f;
        idling = true;
    }
}

void FSM::idleStep() {
    // Without idling the countdown stands still, so code that enters Idle must set it too, as
    // searchStep and homeStep do.
    if (!idling) return;
    if (idlingTime > 0.0f) idlingTime -= float(Engine::current().time().deltaTime);
    if (idlingTime <= 0.0f) {
        idling = false;
        state = State::Search;
        // Refilled on leaving, ready for the next rest.
        idlingTime = idleTimeReset;
    }
}

void FSM::homeStep() {
    target = homePosition;
    // Called on every frame of the walk; headFor drops the repeats.
    headFor(target);
    if (distanceFromHome() <= homeRadius) {
        state = State::Idle;
        idling = true;
    }
}

void FSM::update() {
    const Vec3 v = agent ? agent->velocity() : Vec3(0.0f);
    // Compares the squared length, so speeds below 0.00001 count as standing, as does having no
    // agent. The field is overwritten here each frame and doesn't drive the agent.
    speed = glm::dot(v, v) >= 1e-10f ? 2.0f : 0.0f;
    ClipPlayer* clips = object().get<ClipPlayer>();
    if (!clips || !clips->enabled()) return;
    if (speed == 2.0f) {
        clips->crossFade("walk");
        if (iamACow) clips->setSpeed("walk", 2.0f);
    } else {
        clips->crossFade("eat");
    }
}

void FSM::describe(ClassBuilder<FSM>& c) {
    c.field("gravity", &FSM::gravity)
        .field("speed", &FSM::speed)
        .field("timer", &FSM::timer)
        .field("timeCheck", &FSM::timeCheck)
        .field("idlingTime", &FSM::idlingTime)
        .field("idleTimeReset", &FSM::idleTimeReset)
        .field("alive", &FSM::alive)
        .field("idling", &FSM::idling)
        .field("iamACow", &FSM::iamACow)
        .field("agent", &FSM::agent)
        .field("state", &FSM::state)
        .field("target", &FSM::target)
        .field("homePosition", &FSM::homePosition)
        .field("moveDirection", &FSM::moveDirection)
        .field("lookDirection", &FSM::lookDirection)
        .field("SafePosition", &FSM::SafePosition);
}

} // namespace furrow
