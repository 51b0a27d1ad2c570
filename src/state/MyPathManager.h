#pragma once
// The checkpoint path of the level in play: the children of the level's
// checkpoint group, shown one at a time and advanced on request by the
// mission controllers through _instance.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Object.h"

#include <vector>

namespace furrow {

class MyPathManager : public Component {
  public:
    static Handle<MyPathManager> _instance; // the scene's path; empty once its scene is gone

    std::vector<Handle<Object>> CheckPointManage; // checkpoint group per level index
    std::vector<Handle<Object>> CkManagerChilds;  // the level's checkpoints, in order
    Handle<Object> Target;                        // the current checkpoint
    int count = 0;                                // position of Target in CkManagerChilds
    int count1 = 0; // number of checkpoints, counted up from the scene's value
    int count2 = 0; // level index whose group is in use

    // Hides the current checkpoint and shows the next one; at the last one
    // (or on an empty path) changes nothing. Returns the current checkpoint.
    Object* GoToNextCheckPoint();

    void awake() override;

    static void describe(ClassBuilder<MyPathManager>& c);
};

} // namespace furrow
