// What tells a player where to go: the guide arrow over the start of every
// driving level, and the instruction text of every level, which must not
// promise what the level does not have.

#include "platform/render/Model.h"
#include "play/PlayFixture.h"
#include "state/ArrowPointScript.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Where `word` stands in `text` as a word of its own, or npos.
std::size_t wordAt(const std::string& text, const std::string& word) {
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end])))
            return at;
    }
    return std::string::npos;
}

// Counts the objects at and below `o`, inactive ones too, that `match` accepts.
template <class Match> int count(const Object& o, const Match& match) {
    int n = match(o) ? 1 : 0;
    for (const Object* c : o.children())
        n += count(*c, match);
    return n;
}

// A thing an instruction may name, and how the level shows it: an object
// whose name holds `part`, or one with `tag`.
struct Thing {
    const char* word;
    const char* part;
    const char* tag;
};

const Thing things[] = {
    {"orchard", "apple", ""},    {"barrier", "", "Gate"},
    {"magnet", "", "Magnet"},    {"coins", "", "Coin"},
    {"cones", "", "Cone"},       {"gates", "", "Way"},
    {"posts", "", "CheckPoint"}, {"bridge", "bridge", ""},
    {"river", "river", ""},      {"silo", "silo", ""},
    {"barn", "barn", ""},        {"wheat", "wheat", ""},
    {"cows", "cow", ""},         {"bales", "bale", ""},
    {"hedges", "hedge", ""},     {"shed", "shed", ""},
    {"village", "house", ""},    {"pond", "pond", ""},
    {"mill", "mill", ""},        {"puddles", "puddle", ""},
    {"drums", "drum", ""},       {"road works", "roadworks", ""},
    {"depot", "depot", ""},      {"truck", "truck", ""},
    {"bus", "bus", ""},          {"station", "", "Water_Fill"},
    {"walled", "wall", ""},
};

} // namespace

TEST(LevelGuidance, EveryDrivingLevelHasAnArrowAboveItsStartFacingItsGoal) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Play play;
        play.level(level);
        play.run(0.05);
        const std::string root = "Levels/Level" + std::to_string(level);
        Object* arrow = play.engine.scene().find(root + "/GuideArrow");
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->activeInHierarchy());
        EXPECT_NE(arrow->get<Model>(), nullptr) << "nothing to see";
        const ArrowPointScript* script = arrow->get<ArrowPointScript>();
        ASSERT_NE(script, nullptr);
        ASSERT_LT(std::size_t(script->i), script->Directionpoint.size());
        const Object* goal = script->Directionpoint[std::size_t(script->i)].get();
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->path().rfind(root + "/", 0), 0u) << goal->path() << " is not this level's";

        const Vec3 above = arrow->position() - play.at(root + "/Start").localPosition;
        EXPECT_LT(glm::length(Vec2(above.x, above.z)), 12.0f) << "not over the start";
        EXPECT_GT(above.y, 2.0f) << "not over the start";
        const Vec3 toGoal = glm::normalize(goal->position() - arrow->position());
        EXPECT_GT(glm::dot(arrow->forward(), toGoal), 0.99f);
    }
}

TEST(LevelGuidance, AnInstructionNamesOnlyWhatItsLevelHas) {
    Play play;
    for (int level = 1; level <= 23; ++level) {
        // Only the level in play is built.
        const GameManager& game = play.level(level);
        ASSERT_EQ(game.message.size(), 23u);
        const std::string text = lower(game.message[std::size_t(level - 1)]);
        SCOPED_TRACE("level " + std::to_string(level) + ": " + text);
        const Object& root = play.at("Levels/Level" + std::to_string(level));
        for (const Thing& thing : things) {
            if (wordAt(text, thing.word) == std::string::npos) continue;
            const int shown = count(root, [&](const Object& o) {
                return (*thing.part && lower(o.name).find(thing.part) != std::string::npos) ||
                       (*thing.tag && o.tag == thing.tag);
            });
            EXPECT_GT(shown, 0) << "no " << thing.word << " in the level";
        }

        // "the five grass loads": as many as lie on the field.
        const std::size_t loads = wordAt(text, "grass loads");
        if (loads == std::string::npos || loads < 2) continue;
        const std::size_t from = text.rfind(' ', loads - 2) + 1;
        const std::string number = text.substr(from, loads - 1 - from);
        const char* numbers[] = {"one", "two", "three", "four", "five", "six"};
        const auto named = std::find(std::begin(numbers), std::end(numbers), number);
        if (named == std::end(numbers)) continue;
        const int onField = count(root, [](const Object& o) { return o.tag == "Collect"; });
        EXPECT_EQ(onField, int(named - std::begin(numbers)) + 1) << "grass loads";
    }
}
