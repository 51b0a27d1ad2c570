#include "level/Register.h"

#include "level/GameManager.h"

namespace furrow {

void registerLevelClasses(Registry& r) {
    r.add<GameManager>("GameManager");
}

} // namespace furrow
