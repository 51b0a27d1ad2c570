// The job panel of each farming level states the level's own task, and the
// count it names is the count that finishes the field: patches handed to the
// field one by one close it at exactly that many.

#include "missions/FarmingScript.h"
#include "platform/ui/Ui.h"
#include "play/PlayFixture.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

void collect(Object& o, const std::string& tag, std::vector<Object*>& out) {
    if (o.tag == tag) out.push_back(&o);
    for (Object* child : o.children())
        collect(*child, tag, out);
}

} // namespace

TEST(JobPanel, ShowsTheLevelsTaskWithTheCountThatWinsIt) {
    struct Case {
        int level;
        const char* tag;
        int needed; // patches that close the field
        std::size_t total;
    };
    for (Case c : {Case{16, "Hall", 71, 81}, Case{17, "Water", 71, 81}, Case{18, "Seed", 71, 81},
                   Case{19, "Cutting", 71, 81}, Case{20, "Collect_Bundle", 87, 100},
                   Case{21, "Bundle", 18, 81}}) {
        Play p;
        GameManager& gm = p.level(c.level);
        p.run(0.2);
        const std::string task = gm.message[std::size_t(c.level - 1)];
        EXPECT_EQ(p.at("Canvas_Panels/messages/Card/Text").get<Text>()->text, task);
        EXPECT_NE(task.find(std::to_string(c.needed) + " of "), std::string::npos) << task;
        EXPECT_NE(task.find(std::to_string(c.total) + " "), std::string::npos) << task;

        std::vector<Object*> patches;
        collect(*gm.levels[std::size_t(c.level - 1)], c.tag, patches);
        EXPECT_EQ(patches.size(), c.total) << "level " << c.level;
        FarmingScript* field = FarmingScript::_ins.get();
        ASSERT_NE(field, nullptr);
        field->Water_Field = field->Seed_Field = true;
        int worked = 0;
        for (Object* patch : patches) {
            if (field->FinishCam->activeSelf()) break;
            field->onTriggerEnter(*patch);
            ++worked;
        }
        EXPECT_TRUE(field->FinishCam->activeSelf()) << "level " << c.level << " never closed";
        EXPECT_EQ(worked, c.needed) << "level " << c.level;
    }
}
