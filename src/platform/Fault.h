#pragma once
// Where a run-time fault arose. The engine marks each call into a
// component's code with a FaultScope; an exception that leaves such a call
// records the object and the step it left from, and the top of the game
// reads it back to say where the fault was before it exits.
//
//   FaultScope scope(component, "update");
//   component.update();

#include <exception>
#include <string>

namespace furrow {

class Component;

class FaultScope {
  public:
    FaultScope(const Component& component, const char* step)
        : component_(component), step_(step), exceptions_(std::uncaught_exceptions()) {
        if (depth_++ == 0) place_.clear();
    }
    ~FaultScope();
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;

    // "GamePlay/Truck (Tractor_control.update)" for the innermost call the
    // last fault left, or empty when no fault left a component's code.
    static const std::string& place() { return place_; }

  private:
    const Component& component_;
    const char* step_;
    int exceptions_;
    static inline int depth_ = 0;
    static inline std::string place_;
};

} // namespace furrow
