/*
 * Guides the player along one level's checkpoints, keeping a single one active at a time. awake
 * picks the group for the stored level, hides its children and shows the first; GoToNextCheckPoint
 * then moves Target along. count is the position on the path, and count1 is raised once for each
 * checkpoint.
 */
#include "state/MyPathManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "state/StoreKeys.h"

namespace furrow {

Handle<MyPathManager> MyPathManager::_instance;

void MyPathManager::awake() {
    if (!_instance) _instance = this;
    count = 0;
    // The stored number starts at 1 and the groups at 0: level 3 uses group 2, and a stored 0
    // gives -1, which the range test below turns away.
    count2 = Engine::current().store().getInt(keys::Levelno) - 1;

    // A level without a group, or a group without checkpoints, leaves an
    // empty path that every advance ignores.
    Object* group = nullptr;
    if (count2 >= 0 && static_cast<std::size_t>(count2) < CheckPointManage.size())
        group = CheckPointManage[static_cast<std::size_t>(count2)].get();
    if (!group) {
        logLine(LogLevel::warning,
                "MyPathManager: no checkpoint group for level index " + std::to_string(count2));
        CkManagerChilds.clear();
        Target = nullptr;
        return;
    }
    // Replaces whatever the list held, so the path follows the group's child order.
    CkManagerChilds.assign(group->childCount(), Handle<Object>());
    for (std::size_t i = 0; i < group->childCount(); ++i) {
        Object* checkpoint = group->child(i);
        CkManagerChilds[i] = checkpoint;
        checkpoint->setActive(false);
        ++count1;
    }
    if (CkManagerChilds.empty()) {
        logLine(LogLevel::warning,
                "MyPathManager: the checkpoint group " + group->path() + " has no checkpoints");
        Target = nullptr;
        return;
    }
    CkManagerChilds[0]->setActive(true);
    Target = CkManagerChilds[static_cast<std::size_t>(count)];
}

// Returns the checkpoint now aimed at. At the end of the path that is the last one again, so a
// repeated result, not null, marks the end; an empty path gives null.
Object* MyPathManager::GoToNextCheckPoint() {
    const int last = static_cast<int>(CkManagerChilds.size()) - 1;
    // The second test keeps the index inside the list whatever count1 holds. For an empty path
    // last is -1, so count 0 stops here.
    if (count == count1 - 1 || count >= last) return Target.get();
    if (Object* current = CkManagerChilds[static_cast<std::size_t>(count)].get())
        current->setActive(false);
    ++count;
    Target = CkManagerChilds[static_cast<std::size_t>(count)];
    setActive(Target, true);
    return Target.get();
}

void MyPathManager::describe(ClassBuilder<MyPathManager>& c) {
    c.staticField("_instance", &MyPathManager::_instance)
        .field("CheckPointManage", &MyPathManager::CheckPointManage)
        .field("CkManagerChilds", &MyPathManager::CkManagerChilds)
        .field("Target", &MyPathManager::Target)
        .field("count", &MyPathManager::count)
        .field("count1", &MyPathManager::count1)
        .field("count2", &MyPathManager::count2)
        .op("GoToNextCheckPoint", &MyPathManager::GoToNextCheckPoint);
}

} // namespace furrow
