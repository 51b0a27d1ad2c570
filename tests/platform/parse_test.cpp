/*
 * Tables of text and expected value drive the parsers; an empty optional means the text must be
 * refused outright, with no value taken from a valid front part.
 */
#include "platform/Parse.h"

#include <gtest/gtest.h>
#include <optional>

namespace furrow {
namespace {

TEST(ParseTest, WholeNumbersTakeTheWholeTextAndFitTheirType) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    for (Case c : {Case{"7", 7}, Case{"23", 23}, Case{"007", 7}, Case{"-3", -3}, Case{"+4", 4},
                   Case{"0", 0}, Case{"", {}}, Case{"+", {}}, Case{"-", {}}, Case{"+-1", {}},
                   Case{"3a", {}}, Case{" 3", {}}, Case{"3 ", {}}, Case{"1.5", {}},
                   Case{"Level1", {}}, Case{"99999999999", {}}, Case{"2147483647", 2147483647}})
        EXPECT_EQ(parseInt(c.text), c.value) << '"' << c.text << '"';
    // Eleven nines overflow a 32-bit int but fit 64 bits, so parseInt refuses what parseWhole
    // returns; twenty nines pass the 64-bit limit of about 9.2e18.
    EXPECT_EQ(parseWhole("99999999999"), 99999999999LL);
    EXPECT_EQ(parseWhole("99999999999999999999"), std::nullopt);
}

TEST(ParseTest, NumbersAreFiniteAndWithinRange) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // 1e300 still fits a double, while 1e400 would overflow to infinity and is refused like a
    // spelled-out inf.
    for (Case c : {Case{"2.5", 2.5}, Case{"-1", -1.0}, Case{"+0.5", 0.5}, Case{"1e3", 1000.0},
                   Case{"1e300", 1e300}, Case{"nan", {}}, Case{"-nan", {}}, Case{"inf", {}},
                   Case{"-infinity", {}}, Case{"1e400", {}}, Case{"-1e400", {}}, Case{"0x10", {}},
                   Case{"1,5", {}}, Case{"", {}}, Case{"2 ", {}}, Case{"++2", {}}})
        EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace furrow
