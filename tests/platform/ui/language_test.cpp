// Catalogues, patterns, the choice of language and what a switch does to the
// texts on screen.

#include "UiFixture.h"
#include "platform/Language.h"
#include "platform/host/Host.h"
#include "platform/ui/Ui.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

// Every test leaves the game in English, as it found it.
struct EnglishAfterwards {
    // The language is shared by the whole program, so it has to be put back even when a failed
    // check ends a test early; a destructor does that. English needs no texts, hence the empty
    // catalogue.
    ~EnglishAfterwards() { setLanguage("en", {}); }
};

// A parse error fails the test with its message, but an empty catalogue is still returned, so the
// caller can go on without an empty optional being read.
Catalogue catalogueOf(const std::string& json) {
    std::string error;
    std::optional<Catalogue> c = Catalogue::parse(json, error);
    EXPECT_TRUE(c) << error;
    return c ? *c : Catalogue{};
}

// Counts all lines captured so far, so callers take the count before and after and compare the
// difference.
std::size_t linesContaining(const std::string& part) {
    const auto& lines = logged();
    return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

TEST(LanguagePattern, FillsPlaceholdersInOrderOrByNumber) {
    struct Case {
        const char* pattern;
        std::vector<std::string> values;
        const char* filled;
    };
    // An empty pair of braces takes the next value in turn, a numbered one the value at that
    // index: "{1}: {0}" with 3 and 4 puts 4 first and gives "4: 3".
    const Case cases[] = {
        {"{} of {}", {"3", "4"}, "3 of 4"},
        {"{1}: {0}", {"3", "4"}, "4: 3"},  // a translation may reorder them
        {"{0} und {0}", {"a"}, "a und a"}, // or use one twice
        {"{} of {}", {"3"}, "3 of {}"},    // a place without a value stays as written
        {"{x} {", {"3"}, "{x} {"},         // braces that are no place are text
        {"Für {} $ kaufen", {"1000"}, "Für 1000 $ kaufen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPattern(c.pattern, c.values), c.filled) << c.pattern;
    // The numbers come in the order in which the places stand in the pattern; unnumbered places
    // count up from 0.
    EXPECT_EQ(placeholders("{} of {}"), (std::vector<int>{0, 1}));
    EXPECT_EQ(placeholders("{1} von {0}"), (std::vector<int>{1, 0}));
    EXPECT_TRUE(placeholders("100 {x}").empty());
}

TEST(LanguagePattern, LocaleNamesGiveTheLanguage) {
    // Region, encoding and the part after @ are dropped and the case is lowered, so "pt_BR@euro"
    // gives "pt". The C library's neutral locales and an empty name mean English.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"de-AT", "de"},   {"DE", "de"},    {"pt_BR@euro", "pt"},
        {"C", "en"},           {"C.UTF-8", "en"}, {"POSIX", "en"}, {"", "en"},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(languageOfLocale(locale), code) << locale;
}

TEST(LanguageFile, ACatalogueIsAnObjectOfTexts) {
    std::string error;
    EXPECT_FALSE(Catalogue::parse("{\"Play\": ", error));
    EXPECT_EQ(error, "it is not JSON");
    EXPECT_FALSE(Catalogue::parse("[\"Play\"]", error));
    EXPECT_EQ(error, "it holds no object of texts");
    // One bad entry rejects the whole catalogue, although "Play" is fine, and the message names
    // the key at fault.
    EXPECT_FALSE(Catalogue::parse("{\"Play\": \"Spielen\", \"Yes\": 1}", error));
    EXPECT_EQ(error, "the translation of \"Yes\" is not a text");
    const Catalogue c = catalogueOf("{\"Play\": \"Spielen\"}");
    ASSERT_TRUE(c.find("Play"));
    EXPECT_EQ(*c.find("Play"), "Spielen");
    // A missing text is a null pointer, which callers can tell from a translation that is empty.
    EXPECT_EQ(c.find("Exit"), nullptr);
}

class LanguageChoice : public ::testing::Test {
  protected:
    // Puts the text where useLanguage looks below the given folder, lang/<code>.json. The stream
    // is a temporary, so the file is closed and complete when this returns.
    void write(const std::string& code, const std::string& text) {
        std::filesystem::create_directories(dir.path() / "lang");
        std::ofstream(dir.path() / "lang" / (code + ".json")) << text;
    }
    TempFolder dir;
    EnglishAfterwards reset;
};

TEST_F(LanguageChoice, AKnownLanguageIsUsedAndEnglishNeedsNoFile) {
    write("de", "{\"Play\": \"Spielen\"}");
    const std::string play = "Play", exit = "Exit";
    // The number only has to grow when the language changes; the test does not rely on how much.
    const int before = languageGeneration();
    EXPECT_EQ(useLanguage(dir.path(), "de_CH.UTF-8"), "de");
    EXPECT_EQ(currentLanguage(), "de");
    EXPECT_EQ(translate(play), "Spielen");
    EXPECT_EQ(translate(exit), "Exit") << "a text without an entry shows as written";
    EXPECT_GT(languageGeneration(), before);
    // Only de.json was written, so this shows that English is accepted without a file.
    EXPECT_EQ(useLanguage(dir.path(), "en"), "en");
    EXPECT_EQ(translate(play), "Play");
}

TEST_F(LanguageChoice, AnUnknownLanguageFallsBackToEnglishWithOneWarning) {
    write("de", "{\"Play\": \"Spielen\"}");
    // German is set first, so that the fallback has translations to drop; the last check would
    // pass anyway if the game had been in English all along.
    useLanguage(dir.path(), "de");
    const std::string warning = "There are no texts in the language \"xq\"";
    const std::size_t before = linesContaining(warning);
    EXPECT_EQ(useLanguage(dir.path(), "xq"), "en");
    // The region is cut off, so this is the same language as in the call before and brings no
    // second warning.
    EXPECT_EQ(useLanguage(dir.path(), "xq_XQ"), "en");
    EXPECT_EQ(linesContaining(warning), before + 1) << "asked twice, warned once";
    const std::string play = "Play";
    EXPECT_EQ(translate(play), "Play") << "the language before it is gone too";
}

TEST_F(LanguageChoice, ABrokenCatalogueIsReportedAndTheGameStaysInEnglish) {
    write("de", "{\"Play\": \"Spielen\",");
    const std::string report = "The language file " + (dir.path() / "lang" / "de.json").string() +
                               " cannot be used: it is not JSON; the game is in English";
    // The full path is part of the text searched for, so a report about another file would not be
    // counted.
    const std::size_t before = linesContaining(report);
    EXPECT_EQ(useLanguage(dir.path(), "de"), "en");
    EXPECT_EQ(currentLanguage(), "en");
    EXPECT_EQ(linesContaining(report), before + 1) << "the file and what is wrong are named";
}

class LanguageOnScreen : public UiTest {
  protected:
    // Collects what is drawn, in drawing order. These are the translated texts, whereas the text
    // field of a component keeps the English.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const UiDrawItem& item : draw())
            if (item.kind == UiDrawItem::Kind::Text) out.push_back(item.text);
        return out;
    }
    EnglishAfterwards reset;
};

TEST_F(LanguageOnScreen, ASwitchChangesTheDrawnTextsAtOnce) {
    load(R"([{ "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
        { "name": "Play", "components": [{ "type": "Text", "text": "Play" }] },
        { "name": "Count", "components": [{ "type": "Text" }] } ] }])");
    Text& count = *find("Canvas/Count").get<Text>();
    // The pattern and its values are handed over apart. A catalogue can then translate "{} of {}"
    // as a whole, which would not work with the finished "1 of 4".
    count.show("{} of {}", {"1", "4"});
    EXPECT_EQ(count.text, "1 of 4") << "the text itself stays English";
    EXPECT_EQ(texts(), (std::vector<std::string>{"Play", "1 of 4"}));

    // The pattern itself is the key. Its translation swaps the places, so the values 1 and 4 give
    // "4: 1". No frame runs before the next check, so the switch has to show in the very next
    // draw.
    setLanguage("de", catalogueOf(R"({"Play": "Spielen", "{} of {}": "{1}: {0}"})"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Spielen", "4: 1"}));
    count.show("{} of {}", {"2", "4"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"Spielen", "4: 2"}));
    // Set directly, the text no longer follows the pattern.
    count.text = "Play";
    // The directly set text is now looked up as a key of its own, so both items show the
    // translation of "Play".
    EXPECT_EQ(texts(), (std::vector<std::string>{"Spielen", "Spielen"}));

    setLanguage("en", {});
    EXPECT_EQ(texts(), (std::vector<std::string>{"Play", "Play"}));
}

// The desktop reads the locale the way the C library does for messages.
TEST(SystemLanguage, TheFirstOfLcAllLcMessagesAndLangThatIsSet) {
    // LC_MESSAGES is set but empty, which must count as not set, so the choice passes on to LANG.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", ""), lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(host::systemLanguage(), "de_DE.UTF-8");
    {
        ScopedEnv m("LC_MESSAGES", "fr_FR.UTF-8");
        EXPECT_EQ(host::systemLanguage(), "fr_FR.UTF-8");
        // Set only after the check above, so that LC_MESSAGES is first seen to beat LANG and then
        // LC_ALL to beat both.
        ScopedEnv a("LC_ALL", "es_ES.UTF-8");
        EXPECT_EQ(host::systemLanguage(), "es_ES.UTF-8");
    }
    // Leaving the block has put the two other variables back to unset and empty, so without LANG
    // nothing is left and the answer is an empty text.
    ScopedEnv none("LANG", nullptr);
    EXPECT_EQ(host::systemLanguage(), "");
}

} // namespace
