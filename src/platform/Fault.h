#pragma once
// Where a run-time fault arose. The engine makes every call into a
// component's code through callInto; an exception that leaves such a call
// is noted with the object and the step it left, and goes on its way. The
// top of the game reads the note back to say where the fault was.
//
//   callInto(component, "update", [&] { component.update(); });
//
// The note costs nothing until something throws.

#include <string>

namespace furrow {

class Component;

// Notes the exception being handled as leaving that step of the component,
// unless a call further in has noted it already.
void noteFault(const Component& component, const char* step);

template <class F> void callInto(const Component& component, const char* step, F&& call) {
    try {
        call();
    } catch (...) {
        noteFault(component, step);
        throw;
    }
}

// "GamePlay/Truck (Tractor_control.update)" for the exception being handled,
// the innermost call it left; empty when it left no component's code.
std::string faultPlace();

} // namespace furrow
