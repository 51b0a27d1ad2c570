#include "platform/Content.h"
#include "platform/ui/Ui.h"
#include "support/Probe.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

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

// The message of the load error for text, or "" when it loads.
std::string loadError(const Content& content, const std::string& text) {
    try {
        content.loadSceneText(text, "bad.json", "Bad");
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

struct BadCase {
    std::string text;
    std::string message; // how the error begins
};

void expectErrors(const Content& content, const std::vector<BadCase>& cases) {
    for (const BadCase& c : cases) {
        std::string got = loadError(content, c.text);
        EXPECT_TRUE(!got.empty() && got.starts_with(c.message))
            << "text: " << c.text.substr(0, 200) << "\ngot:  " << got.substr(0, 300)
            << "\nwant: " << c.message;
    }
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// One entry nested depth levels deep through its children.
std::string nested(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "A", "children": [)";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text + "]}";
}

TEST_F(ContentTest, BadFilesStopTheLoadWithOneClearMessage) {
    expectErrors(
        content,
        {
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
             "bad.json: A: prefab: no prefab \"nothing\""},
            {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
             "bad.json: A: position: expected [x, y, z], got [1,2]"},
            {R"({"objects": [{"name": "A", "colour": "red"}]})",
             "bad.json: A: unknown key \"colour\""},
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
        });
}

TEST_F(ContentTest, ValuesOfTheWrongTypeOrRangeNameTheirField) {
    expectErrors(
        content,
        {
            // Beyond double range: nlohmann reports it apart from parse errors.
            {R"({"objects": [{"name": "A",
            "position": [1e400, 0, 0]}]})",
             "bad.json: malformed file: line 2, column 30: number overflow parsing '1e400'"},
            // Beyond float range, where it would load as infinity.
            {R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
             "bad.json: A: position: expected a number within float range, got 1e+39"},
            {R"({"objects": [{"name": "A", "scale": -1e39}]})",
             "bad.json: A: scale: expected a number within float range, got -1e+39"},
            {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
             "bad.json: A: Probe.speed: expected a number within float range, got 1e+39"},
            {R"({"objects": [{"name": "A", "repeat": {"count": 3, "step": [3e38, 0, 0]}}]})",
             "bad.json: A: copy 2 lies beyond float range"},
            {R"({"objects": [{"name": "A", "grid": {"rows": 1, "columns": 1,
            "spacing": [1e39, 1]}}]})",
             "bad.json: A: grid.spacing: expected a number within float range"},
            // Names, lists and prefabs of the wrong JSON type.
            {R"({"objects": [{"name": 5}]})", "bad.json: ?: name: expected a text, got 5"},
            {R"({"objects": [{"name": 5, "repeat": {"count": 2}}]})",
             "bad.json: ?: name: expected a text, got 5"},
            {R"({"objects": [{"name": "A", "tag": ["Cone"]}]})",
             "bad.json: A: tag: expected a text, got [\"Cone\"]"},
            {R"({"objects": [{"name": "A", "prefab": 5}]})",
             "bad.json: A: prefab: expected a prefab name"},
            {R"({"objects": [{"name": "A", "prefab": "cone", "children": 7,
            "overrides": {"Tip": {"active": false}}}]})",
             "bad.json: A: children: expected a list"},
            {R"({"objects": [{"name": "A", "prefab": "cone", "components": {"type": "Probe"}}]})",
             "bad.json: A: components: expected a list"},
            {R"({"objects": [{"name": "A", "prefab": "cone", "overrides": {"Tip": {"name": 5}}}]})",
             "bad.json: A/Tip: name: expected a text, got 5"},
            {R"({"objects": [{"name": "A", "prefab": "cone", "overrides": {"Tip": 7}}]})",
             "bad.json: A/Tip: overrides: expected an object entry"},
            {R"({"objects": [{"name": "A", "prefab": "cone", "overrides": {"Nose": {}}}]})",
             "bad.json: A: overrides: no child \"Nose\""},
            {R"({"objects": [{"name": "A", "prefab": "cone",
            "overrides": {"Tip": {"prefab": "cone"}}}]})",
             "bad.json: A/Tip: unknown key \"prefab\""},
        });
}

TEST_F(ContentTest, ErrorsInsideAPrefabNameThePrefabFile) {
    const std::string prefabs = FURROW_TEST_DATA "/content/prefabs/";
    expectErrors(
        content,
        {
            {R"({"objects": [{"name": "A", "prefab": "broken"}]})",
             prefabs +
                 "broken.json: Broken/Part: Probe.count: expected a whole number, got \"three\""
                 " (used by bad.json: A)"},
            {R"({"objects": [{"name": "A", "prefab": "dangling"}]})",
             prefabs + "dangling.json: Dangling: Probe.other: no object at path \"./Missing\""
                       " (used by bad.json: A)"},
            // A malformed prefab, reached through another one: the whole chain of users.
            {R"({"objects": [{"name": "A", "prefab": "holder"}]})",
             prefabs +
                 "torn.json: malformed file: parse error at line 1, column 19: syntax error while"
                 " parsing object key - unexpected '}'; expected string literal (used by " +
                 prefabs + "holder.json: Holder/Slot) (used by bad.json: A)"},
            // A prefab that uses itself, directly or through one of its children.
            {R"({"objects": [{"name": "A", "prefab": "loop"}]})",
             prefabs + "loop.json: Object: prefab: \"loop\" contains itself (used by bad.json: A)"},
            {R"({"objects": [{"name": "A", "children": [{"prefab": "nest"}]}]})",
             prefabs + "nest.json: Nest/Inner/Object: prefab: \"nest\" contains itself"
                       " (used by bad.json: A/Object)"},
        });
}

TEST_F(ContentTest, AnInstanceMayReuseItsPrefabAndReplaceItsReferences) {
    engine.loadSceneNow(content.loadSceneText(R"({"objects": [
        {"prefab": "cone", "name": "Outer", "children": [{"prefab": "cone", "name": "Inner"}]},
        {"prefab": "dangling", "components": [{"type": "Probe", "other": "."}]}]})",
                                              "good.json", "Good"));
    Scene& s = engine.scene();
    EXPECT_NE(s.find("Outer/Inner/Tip"), nullptr);
    Object* mended = s.find("Dangling");
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->get<Probe>()->other.get(), mended);
}

TEST_F(ContentTest, OversizedScenesStopAtTheirLimits) {
    std::string deepest = "A";
    for (int i = 1; i < 65; ++i)
        deepest += "/A";
    expectErrors(
        content,
        {
            // Nesting: the object tree first, then any list or object of the file.
            {nested(65), "bad.json: " + deepest + ": objects nest more than 64 deep"},
            {nested(8000), "bad.json: malformed file: lists and objects nest more than 256 deep"},
            {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "list": )" +
                 std::string(300, '[') + std::string(300, ']') + "}]}]}",
             "bad.json: malformed file: lists and objects nest more than 256 deep"},
            // Sizes: one grid's copies, and all the objects of the scene.
            {R"({"objects": [{"name": "A", "grid": {"rows": 100000, "columns": 100000}}]})",
             "bad.json: A: grid: 100000 x 100000 copies, more than 100000"},
            {R"({"objects": [{"name": "A{i}", "repeat": {"count": 1000},
            "children": [{"name": "B", "repeat": {"count": 1000}}]}]})",
             "bad.json: A199/B: the scene holds more than 200000 objects"},
            // Data: a short file whose copies carry a long text, at the top or in a child.
            {R"({"objects": [{"name": "A{i}", "repeat": {"count": 1000}, "tag": ")" +
                 std::string(1 << 20, 'x') + R"("}]})",
             "bad.json: A63: tag: the scene's data passes 64 MB"},
            {R"({"objects": [{"name": "A{i}", "repeat": {"count": 1000},
            "children": [{"name": "B", "tag": ")" +
                 std::string(1 << 20, 'x') + R"("}]}]})",
             "bad.json: A63/B: tag: the scene's data passes 64 MB"},
            // One copy whose text names a long cycle text many times.
            {R"({"objects": [{"name": "A", "tag": ")" + repeated("{p}", 3000) +
                 R"(", "repeat": {"count": 1, "cycle": {"p": [")" + std::string(30000, 'x') +
                 R"("]}}}]})",
             "bad.json: A: copy 0: a text passes 64 MB once filled in"},
        });
    EXPECT_EQ(loadError(content, nested(64)), "");
}

// One level of many: only the picked child is built, the others stay as
// empty, placed objects, and references into them read empty.
TEST_F(ContentTest, APickBuildsOnlyTheChosenChild) {
    const std::string text = R"({"objects": [
        {"name": "Controller", "components": [{"type": "Probe",
            "other": "Levels/Two/Tip", "list": ["Levels/One/Tip", "Levels/One", "Levels/Two"]}]},
        {"name": "Levels", "pick": "level", "children": [
            {"prefab": "cone", "name": "One", "tag": "First", "position": [5, 0, 0]},
            {"prefab": "cone", "name": "Two", "active": false},
            {"name": "Three", "prefab": "absent",
             "components": [{"type": "Probe", "other": "Nowhere"}]}]}]})";
    struct Case {
        std::optional<int> picked;
        std::vector<std::string> built; // the children that got their prefab
    };
    for (const Case& c : std::vector<Case>{{2, {"Two"}}, {0, {}}, {99, {}}}) {
        SCOPED_TRACE(c.picked ? *c.picked : -1);
        std::vector<std::string> asked;
        auto scene = content.loadSceneText(text, "pick.json", "Pick",
                                           [&](const std::string& key) -> std::optional<int> {
                                               asked.push_back(key);
                                               return c.picked;
                                           });
        EXPECT_EQ(asked, std::vector<std::string>{"level"});
        const Object* levels = scene->find("Levels");
        ASSERT_EQ(levels->childCount(), 3u);
        for (const Object* level : levels->children()) {
            const bool built = std::count(c.built.begin(), c.built.end(), level->name) > 0;
            EXPECT_EQ(level->childCount(), built ? 1u : 0u) << level->name;
            EXPECT_EQ(level->get<Probe>() != nullptr, built) << level->name;
        }
        const Object* one = scene->find("Levels/One");
        EXPECT_EQ(one->tag, "First");
        EXPECT_EQ(one->localPosition, Vec3(5, 0, 0));
        EXPECT_FALSE(scene->find("Levels/Two")->activeSelf());
        const Probe* p = scene->find("Controller")->get<Probe>();
        EXPECT_EQ(p->other.get(), scene->find("Levels/Two/Tip"));
        EXPECT_EQ(p->other.get() != nullptr, c.picked == 2);
        ASSERT_EQ(p->list.size(), 3u);
        EXPECT_FALSE(p->list[0]);
        EXPECT_EQ(p->list[1].get(), one);
        EXPECT_EQ(p->list[2].get(), scene->find("Levels/Two"));
    }
    auto errorWith = [&](const std::string& scene, const Picker& pick) -> std::string {
        try {
            content.loadSceneText(scene, "bad.json", "Bad", pick);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    };
    // Without a picker, or with one that does not know the key, every child is
    // built, and a bad one is an error as always.
    const std::string absent = "bad.json: Levels/Three: prefab: no prefab \"absent\"";
    EXPECT_TRUE(errorWith(text, {}).starts_with(absent));
    EXPECT_TRUE(
        errorWith(text, [](const std::string&) { return std::nullopt; }).starts_with(absent));
    const Picker second = [](const std::string&) { return 2; };
    // A path beside a passed-over child still has to exist.
    EXPECT_EQ(errorWith(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "other": "L/C/Tip"}]},
        {"name": "L", "pick": "k", "children": [{"name": "B"}, {"name": "C"}]}]})",
                        second),
              "bad.json: A: Probe.other: no object at path \"L/C/Tip\"");
    EXPECT_EQ(errorWith(R"({"objects": [{"name": "L", "pick": 1, "children": []}]})", second),
              "bad.json: L: pick: expected a key name");
}

TEST_F(ContentTest, MissingSceneAndSceneList) {
    EXPECT_EQ(content.sceneList(), (std::vector<std::string>{"Good"}));
    EXPECT_THROW(content.loadScene("Absent"), LoadError);
    EXPECT_THROW(content.loadScene("../scenes/Good"), LoadError);
}

} // namespace
