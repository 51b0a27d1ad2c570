// Every text a player can meet, in the scenes or built by the code, has its
// translation in every catalogue, with the same values in it.

#include "level/GameManager.h"
#include "level/KeyHint.h"
#include "menu/HouseAds.h"
#include "platform/Content.h"
#include "platform/Language.h"
#include "platform/ui/Ui.h"
#include "support/Probe.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace furrow::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exactly as they are in the file. A file that cannot be opened gives
// an empty string, not an error.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A text in words: numbers, arrows and single key letters need no translation.
bool hasWords(const std::string& text) {
    // Two letters side by side make a word, so "Up" counts while "W" and "3:05" do not. Writing
    // the limit as i + 1 < size keeps an empty text from wrapping below zero, and the casts are
    // needed because isalpha must not be given a negative char.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(text[i])) &&
            std::isalpha(static_cast<unsigned char>(text[i + 1])))
            return true;
    return false;
}

// The literals the code marks with phrase("...").
void phrasesIn(const std::string& source, std::set<std::string>& out) {
    const std::string mark = "phrase(\"";
    for (std::size_t at = source.find(mark); at != std::string::npos;
         at = source.find(mark, at + 1)) {
        std::string text;
        // A backslash is dropped and the character behind it kept, so an escaped quote does not
        // end the text. Reading stops at the first bare quote, which means a phrase must be
        // written as a single literal to be found whole.
        for (std::size_t i = at + mark.size(); i < source.size() && source[i] != '"'; ++i)
            text += source[i] == '\\' ? source[++i] : source[i];
        out.insert(text);
    }
}

std::set<std::string> playerTexts() {
    // Scene files name their components by type, so the classes are registered before the first
    // scene is loaded.
    registerTestClasses();
    std::set<std::string> texts;
    // Scene texts pass through this filter; the phrases marked in the code are added further down
    // without it.
    auto add = [&](const std::string& t) {
        if (hasWords(t)) texts.insert(t);
    };
    const Content content{FURROW_SOURCE_CONTENT};
    // Every scene file, also those only a command line opens.
    for (const auto& file : fs::directory_iterator(FURROW_SOURCE_CONTENT "/scenes")) {
        // The scene lives for one turn of the loop only. The set holds copies of the strings, so
        // nothing in it points into a scene that is gone.
        std::unique_ptr<Scene> scene = content.loadScene(file.path().stem().string());
        for (Object* root : scene->roots())
            forEachInTree(*root, [&](Object& o) {
                // These checks are not alternatives: an object that carries several of the
                // components adds the texts of each.
                if (auto* t = o.get<Text>()) add(t->text);
                if (auto* k = o.get<KeyHint>()) {
                    add(k->key);
                    add(k->pad);
                }
                if (auto* gm = o.get<GameManager>())
                    for (const std::string& m : gm->message)
                        add(m);
                if (auto* ads = o.get<HouseAds>()) {
                    for (const std::string& m : ads->bannerMessages)
                        add(m);
                    for (const std::string& m : ads->interstitialMessages)
                        add(m);
                }
            });
    }
    // Phrases are gathered in a set of their own and merged afterwards. Language.h is skipped as a
    // whole, so a phrase marked inside it would not be collected.
    std::set<std::string> phrases;
    for (const auto& file : fs::recursive_directory_iterator(FURROW_SOURCE_CONTENT "/../src"))
        if (file.is_regular_file() && file.path().filename() != "Language.h")
            phrasesIn(readAll(file.path()), phrases);
    // What the code marks counts even without words: "{}$" reads "{} $" in German.
    texts.insert(phrases.begin(), phrases.end());
    return texts;
}

// Translations may put the values in another order, so the lists are compared sorted: 1, 0 matches
// 0, 1, but a value that is missing or used twice still differs.
std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Translations, EveryCatalogueHasEveryTextWithTheSameValues) {
    const std::set<std::string> texts = playerTexts();
    // With an empty set of texts the search through each catalogue below would find nothing
    // missing. These four known texts prove that the collecting worked.
    for (const char* known : {"Play", "Time is up", "{} of {}", "Store file: {}"})
        EXPECT_TRUE(texts.count(known)) << "the search misses \"" << known << "\"";

    int catalogues = 0;
    for (const auto& file : fs::directory_iterator(FURROW_SOURCE_CONTENT "/lang")) {
        ++catalogues;
        const std::string name = file.path().filename().string();
        std::string error;
        const std::optional<Catalogue> c = Catalogue::parse(readAll(file.path()), error);
        // The catalogue is used through the optional from here on, so one that does not parse ends
        // the test, and later catalogues go unchecked.
        ASSERT_TRUE(c) << name << ": " << error;
        for (const std::string& english : texts) {
            const std::string* translation = c->find(english);
            EXPECT_TRUE(translation) << name << " has no \"" << english << "\"";
            // A missing translation is already reported, and skipping the rest avoids a null
            // pointer while the remaining texts are still checked.
            if (!translation) continue;
            EXPECT_FALSE(translation->empty()) << name << ": \"" << english << "\"";
            EXPECT_EQ(sorted(placeholders(*translation)), sorted(placeholders(english)))
                << name << ": \"" << english << "\" is \"" << *translation << "\"";
        }
        // The check also runs the other way: an entry that matches no collected text fails, so
        // dropping or rewording a text means editing every catalogue too.
        for (const auto& [english, translation] : c->entries())
            EXPECT_TRUE(texts.count(english)) << name << ": nothing shows \"" << english << "\"";
    }
    // An empty folder would run no checks at all and pass, hence the count.
    EXPECT_GT(catalogues, 0) << "no catalogue in content/lang";
}

} // namespace
} // namespace furrow::test
