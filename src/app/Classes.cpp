#include "app/Classes.h"

#include "platform/Registry.h"
#include "platform/Ui.h"
#include "props/Register.h"

namespace furrow {

void registerClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::global();
    registerUiComponents(r);
    registerPropsClasses(r);
}

} // namespace furrow
