/*
 * Passes this component's own enabling and disabling on to each object in its list.
 */
#include "level/ShowTogether.h"

#include "platform/Registry.h"

namespace furrow {

void ShowTogether::show(bool shown) {
    for (const Handle<Object>& o : objects)
        setActive(o, shown);
}

void ShowTogether::describe(ClassBuilder<ShowTogether>& c) {
    c.field("objects", &ShowTogether::objects);
}

} // namespace furrow
