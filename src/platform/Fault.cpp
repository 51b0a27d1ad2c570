#include "platform/Fault.h"

#include "platform/Object.h"
#include "platform/Registry.h"

#include <exception>

namespace furrow {

namespace {

// The exception noted last and where it left; the exception itself tells a
// fault from one that was caught and handled after it was noted.
struct Noted {
    std::exception_ptr exception;
    std::string place;
};

Noted& noted() {
    static Noted n;
    return n;
}

} // namespace

void noteFault(const Component& component, const char* step) {
    Noted& n = noted();
    std::exception_ptr current = std::current_exception();
    if (n.exception == current) return; // a call further in named it
    const ClassInfo* info = component.classInfo();
    n.exception = current;
    n.place =
        component.object().path() + " (" + (info ? info->name : "a component") + "." + step + ")";
}

std::string faultPlace() {
    Noted& n = noted();
    if (!n.exception || n.exception != std::current_exception()) return "";
    return n.place;
}

} // namespace furrow
