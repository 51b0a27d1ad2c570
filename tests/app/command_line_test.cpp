/*
 * Hands argument lists straight to parseCommandLine, without starting a game, and checks both
 * outcomes. An accepted list gives options holding the parsed values; a refused one gives an empty
 * optional and an error text, compared word for word in several places. Each test reuses one error
 * string for all its calls.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace furrow {
namespace {

TEST(CommandLineTest, FrameTimeIsBoundedToWhatARunCanPlay) {
    struct Case {
        const char* dt;
        bool accepted;
    };
    // Both ends of the range, 0.001 and 1, are accepted. 1/60 is refused although it begins with a
    // number, so the whole word has to parse.
    for (Case c :
         {Case{"0.001", true}, Case{"1", true}, Case{"0.05", true}, Case{"1e-300", false},
          Case{"0.0009", false}, Case{"0", false}, Case{"-0.01", false}, Case{"1.01", false},
          Case{"nan", false}, Case{"inf", false}, Case{"1e400", false}, Case{"1/60", false}}) {
        std::string error;
        std::optional<Options> o = parseCommandLine({"--headless", "--dt", c.dt}, error);
        EXPECT_EQ(o.has_value(), c.accepted) << c.dt;
        if (c.accepted) {
            // std::stod is reached for accepted text alone; it would throw on 1e400.
            EXPECT_DOUBLE_EQ(o->frameTime, std::stod(c.dt));
        } else {
            EXPECT_EQ(error,
                      std::string("--dt needs a number of seconds from 0.001 to 1, not ") + c.dt);
        }
    }
}

TEST(CommandLineTest, VerboseAndFrameCounts) {
    std::string error;
    std::optional<Options> o = parseCommandLine({"--verbose", "--frames", "+12"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->verbose);
    EXPECT_EQ(o->frames, 12);
    EXPECT_FALSE(parseCommandLine({}, error)->verbose);
    // The third count is too large for 64 bits and must be refused, not cut down to fit.
    for (const char* frames : {"-1", "1e3", "99999999999999999999", ""})
        EXPECT_FALSE(parseCommandLine({"--frames", frames}, error)) << frames;
}

TEST(CommandLineTest, LanguageTakesACode) {
    std::string error;
    for (const char* code : {"de", "de_DE.UTF-8", "en"}) {
        std::optional<Options> o = parseCommandLine({"--language", code}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->language, code);
    }
    EXPECT_FALSE(parseCommandLine({}, error)->language) << "none given: settings, else system";
    for (const char* code : {"", "1de", "-de"}) {
        EXPECT_FALSE(parseCommandLine({"--language", code}, error)) << code;
        EXPECT_EQ(error, std::string("--language needs a language code such as de, not ") + code);
    }
    // With no word after the option there is nothing to quote, so the message stops short.
    EXPECT_FALSE(parseCommandLine({"--language"}, error));
    EXPECT_EQ(error, "--language needs a language code");
}

} // namespace
} // namespace furrow
