#include "level/ShowTogether.h"

namespace furrow {

void ShowTogether::show(bool shown) {
    for (const Handle<Object>& o : objects)
        if (Object* p = o.get()) p->setActive(shown);
}

void ShowTogether::describe(ClassBuilder<ShowTogether>& c) {
    c.field("objects", &ShowTogether::objects);
}

} // namespace furrow
