// The game's own trigonometry (platform/Trigonometry.c), which takes the C
// library's names: close to the true values, right at the edges, and the
// same bits in the desktop and the browser builds.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Units in the last place between a result and the true value, rounded to float.
float ulpsFrom(float got, long double truth) {
    const float want = float(truth);
    if (got == want) return 0.0f;
    const float ulp =
        std::nextafter(std::abs(want), std::numeric_limits<float>::infinity()) - std::abs(want);
    return std::abs(got - want) / ulp;
}

TEST(TrigonometryTest, WithinAnUlpOfTheTrueValue) {
    float worst = 0.0f;
    const char* worstAt = "";
    auto check = [&](const char* name, float got, long double truth) {
        const float u = ulpsFrom(got, truth);
        if (u > worst) {
            worst = u;
            worstAt = name;
        }
    };
    for (int i = -20000; i <= 20000; ++i) {
        const float x = float(i) * 0.0025f;  // -50 to 50
        const float u = float(i) / 20000.0f; // -1 to 1
        check("sinf", ::sinf(x), std::sin((long double)x));
        check("cosf", ::cosf(x), std::cos((long double)x));
        check("tanf", ::tanf(x), std::tan((long double)x));
        check("atanf", ::atanf(x), std::atan((long double)x));
        check("asinf", ::asinf(u), std::asin((long double)u));
        check("acosf", ::acosf(u), std::acos((long double)u));
        check("atan2f", ::atan2f(u, x), std::atan2((long double)u, (long double)x));
        check("atan2f", ::atan2f(x, u), std::atan2((long double)x, (long double)u));
        check("hypotf", ::hypotf(x, u), std::hypot((long double)x, (long double)u));
        float s, c;
        ::sincosf(x, &s, &c);
        check("sincosf", s, std::sin((long double)x));
        check("sincosf", c, std::cos((long double)x));
    }
    // Far angles are folded, never left to grow past the series' range.
    for (float x : {1e6f, -3.3e7f, 1e30f, -3e38f}) {
        EXPECT_LE(std::abs(::sinf(x)), 1.0f) << x;
        EXPECT_LE(std::abs(::cosf(x)), 1.0f) << x;
    }
    EXPECT_LE(worst, 1.0f) << worstAt;
}

TEST(TrigonometryTest, EdgesKeepTheirSignsAndLimits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = float(M_PI);
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"sin(-0)", ::sinf(-0.0f), -0.0f},
        {"tan(-0)", ::tanf(-0.0f), -0.0f},
        {"atan(-0)", ::atanf(-0.0f), -0.0f},
        {"atan(inf)", ::atanf(inf), pi / 2},
        {"asin(-0)", ::asinf(-0.0f), -0.0f},
        {"asin(1)", ::asinf(1.0f), pi / 2},
        {"acos(1)", ::acosf(1.0f), 0.0f},
        {"acos(-1)", ::acosf(-1.0f), pi},
        {"atan2(0, -0)", ::atan2f(0.0f, -0.0f), pi},
        {"atan2(-0, 0)", ::atan2f(-0.0f, 0.0f), -0.0f},
        {"atan2(-0, -1)", ::atan2f(-0.0f, -1.0f), -pi},
        {"atan2(1, 0)", ::atan2f(1.0f, 0.0f), pi / 2},
        {"atan2(-inf, inf)", ::atan2f(-inf, inf), -pi / 4},
        {"atan2(inf, -inf)", ::atan2f(inf, -inf), 3 * pi / 4},
        {"atan2(1, -inf)", ::atan2f(1.0f, -inf), pi},
        {"atan2(-1, inf)", ::atan2f(-1.0f, inf), -0.0f},
        {"hypot(inf, nan)", ::hypotf(inf, nan), inf},
        {"hypot(-3, 4)", ::hypotf(-3.0f, 4.0f), 5.0f},
        {"hypot(3e38, 3e38)", ::hypotf(3e38f, 3e38f), inf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what;
    }
    for (float bad : {::sinf(inf), ::cosf(-inf), ::tanf(nan), ::asinf(1.5f), ::acosf(-2.0f),
                      ::atan2f(nan, 1.0f), ::hypotf(nan, 1.0f), ::atanf(nan)})
        EXPECT_TRUE(std::isnan(bad));
}

// The bits of many results folded together: every build must get this
// number, or the same run would play out differently in the browser.
TEST(TrigonometryTest, TheSameBitsOnEveryBuild) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ bits) * 0x100000001b3ull;
    };
    for (int i = -5000; i <= 5000; ++i) {
        const float x = float(i) * 0.01237f, u = float(i) / 5000.0f;
        add(::sinf(x));
        add(::cosf(x));
        add(::tanf(x));
        add(::atanf(x));
        add(::asinf(u));
        add(::acosf(u));
        add(::atan2f(u, x));
        add(::hypotf(x, u));
    }
    EXPECT_EQ(hash, 0xde2b20b7bc9bb5f1ull);
}

} // namespace
