#include "platform/Fault.h"

#include "platform/Object.h"
#include "platform/Registry.h"

namespace furrow {

FaultScope::~FaultScope() {
    --depth_;
    // Unwinding: the innermost scope on the way out names the place.
    if (std::uncaught_exceptions() > exceptions_ && place_.empty()) {
        const ClassInfo* info = component_.classInfo();
        place_ = component_.object().path() + " (" + (info ? info->name : "a component") + "." +
                 step_ + ")";
    }
}

} // namespace furrow
