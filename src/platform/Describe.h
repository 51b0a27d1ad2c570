#pragma once
// What a component's header needs to declare its describe(): the component
// base and the name of the builder. The builder itself, with the field
// machinery behind it, is in platform/Registry.h, which only the component's
// own source file includes.

#include "platform/Component.h"

namespace furrow {

template <class C> class ClassBuilder;

} // namespace furrow
