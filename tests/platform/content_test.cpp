#include "platform/Content.h"
#include "platform/ui/Ui.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class ContentTest : public ::testing::Test, public EngineFixture {
  protected:
    Content content{FURROW_TEST_DATA "/content"};
};

TEST_F(ContentTest, BuildsAGoodSceneWithPrefabsRepeatsAndReferences) {
    engine.loadSceneNow(content.loadScene("Good"));
    Scene& s = engine.scene();

    Probe* p = s.find("Controller")->get<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "controller");
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->other.get(), s.find("Road/Cone2"));
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].get(), s.find("Road/Cone1"));
    EXPECT_EQ(p->list[1].get(), s.find("Road/Cone2/Tip"));
    EXPECT_FALSE(p->list[2]);

    // Repeated prefab copies, placed by the step under their parent.
    Object* cone3 = s.find("Road/Cone3");
    ASSERT_NE(cone3, nullptr);
    EXPECT_EQ(cone3->tag, "Cone");
    EXPECT_EQ(cone3->position(), Vec3(14, 0, 0));
    EXPECT_EQ(cone3->get<Probe>()->other.get(), s.find("Road/Cone3/Tip"))
        << "a prefab's relative reference points into its own copy";

    // Instance values over the prefab's.
    Object* big = s.find("Road/BigCone");
    EXPECT_EQ(big->localScale, Vec3(2.0f));
    EXPECT_EQ(big->get<Probe>()->label, "big");
    EXPECT_FALSE(s.find("Road/BigCone/Tip")->activeSelf());
    Object* lastCone = s.find("Road/LastCone");
    EXPECT_EQ(lastCone->get<Probe>()->label, "cone") << "one copy's values stay out of the next";
    EXPECT_TRUE(s.find("Road/LastCone/Tip")->activeSelf());

    // A grid names and places its copies by row and column.
    Object* patch = s.find("Field")->child(0);
    ASSERT_NE(patch, nullptr);
    int fields = 0;
    for (Object* r : s.roots())
        if (r->name == "Field") ++fields;
    EXPECT_EQ(fields, 6);
    Object* last = nullptr;
    for (Object* r : s.roots())
        if (r->name == "Field") last = r;
    EXPECT_EQ(last->position(), Vec3(2, 0, 4));
    EXPECT_EQ(last->child(0)->name, "Patch_1_2");

    // A cycle hands the copies its texts in turn, by their index over the whole grid.
    std::vector<std::string> crops;
    for (Object* r : s.roots())
        if (r->name == "Field") crops.push_back(r->child(0)->get<Probe>()->label);
    EXPECT_EQ(crops, (std::vector<std::string>{"wheat", "corn", "oat", "rye", "hay", "wheat"}));
    std::vector<std::string> flags;
    for (const char* name : {"Flag1", "Flag2", "Flag3"})
        flags.push_back(s.find(name)->get<Probe>()->label);
    EXPECT_EQ(flags, (std::vector<std::string>{"red 1", "blue 2", "red 3"}));

    // Buttons call their bound operation with their own name.
    journal().clear();
    ASSERT_TRUE(s.find("Button")->get<Button>()->press());
    EXPECT_EQ(journal(), (std::vector<std::string>{"Controller.named Button"}));
}

TEST_F(ContentTest, BadFilesStopTheLoadWithOneClearMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [ {"name": "A",} ]})",
         "bad.json: malformed file: parse error at line 1, column 28"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "bad.json: A: unknown component \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
         "bad.json: A: Probe.colour: no such field"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B",
            "components": [{"type": "Probe", "count": "three"}]}]}]})",
         "bad.json: A/B: Probe.count: expected a whole number, got \"three\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 2.5}]}]})",
         "bad.json: A: Probe.count: expected a whole number, got 2.5"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "Missing/X"}]}]})",
         "bad.json: A: Probe.other: no object at path \"Missing/X\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "list": ["A", "B"]}]}]})",
         "bad.json: A: Probe.list: [1]: no object at path \"B\""},
        {R"({"objects": [{"name": "A", "prefab": "nothing"}]})",
         "bad.json: A: no prefab \"nothing\""},
        {R"({"objects": [{"name": "A", "prefab": "loop"}]})",
         "bad.json: A: prefabs nest too deep (a prefab uses itself?)"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "bad.json: A: expected [x, y, z], got [1,2]"},
        {R"({"objects": [{"name": "A", "colour": "red"}]})", "bad.json: A: unknown key \"colour\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Button",
            "onClick": {"target": "A", "component": "Probe", "op": "ping"}}]}]})",
         "bad.json: A: Button.onClick: object \"A\" has no Probe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Button",
            "onClick": {"target": "A", "component": "Probe", "op": "fly"}}]}]})",
         "bad.json: A: Button.onClick: Probe has no operation \"fly\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Button",
            "onClick": {"target": "A", "component": "Probe", "op": "numbered", "arg": "name"}}]}]})",
         "bad.json: A: Button.onClick: Probe.numbered takes another kind of argument"},
        {R"({"objects": [{"name": "A", "repeat": {"count": -1}}]})",
         "bad.json: A: repeat.count must be a whole number from 0 to 100000"},
        {R"({"objects": [{"name": "A", "repeat": {"count": 2, "cycle": {"paint": []}}}]})",
         "bad.json: A: repeat.cycle.paint must be a list of texts"},
        {R"({"objects": [{"name": "A", "grid": {"rows": 1, "columns": 1, "cycle": {"n": ["x"]}}}]})",
         "bad.json: A: grid.cycle: \"n\" is already the copy's number"},
        {R"([1, 2])", "bad.json: the file must hold an object with \"objects\""},
    };
    for (const Case& c : cases) {
        try {
            content.loadSceneText(c.text, "bad.json", "Bad");
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const LoadError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message))
                << "got:  " << e.what() << "\nwant: " << c.message;
        }
    }
}

TEST_F(ContentTest, MissingSceneAndSceneList) {
    EXPECT_EQ(content.sceneList(), (std::vector<std::string>{"Good"}));
    EXPECT_THROW(content.loadScene("Absent"), LoadError);
    EXPECT_THROW(content.loadScene("../scenes/Good"), LoadError);
}

} // namespace
