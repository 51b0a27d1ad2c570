// The trigonometry the game computes with, under the C library's own names so
// that the game, glm and Bullet all call it. The desktop's C library and the
// browser's round these functions apart in the last bit now and then, and a
// long level played by the same inputs drifts apart from that. These are
// built from the operations IEEE 754 rounds exactly (+, -, *, /, sqrt) in
// double, and round to float once, so both builds get the same bits.
// Built with floating-point contraction off: a fused multiply-add on one
// machine and not on another would part them again.

#include <math.h>

static const double kPi = 0x1.921fb54442d18p+1;
static const double kHalfPi = 0x1.921fb54442d18p+0;
static const double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; k times either of the first two is exact for every
// k below 2^20.
static const double kHalfPi1 = 0x1.921fb544p+0;
static const double kHalfPi2 = 0x1.0b4611a6p-34;
static const double kHalfPi3 = 0x1.3198a2e037073p-69;

// x = k pi/2 + r with |r| about pi/4 at most; the quadrant is k mod 4.
static double reduce(double x, int* quadrant) {
    // Far angles are folded first: not the exact angle, but the same everywhere.
    if (fabs(x) > 0x1p19) x = fmod(x, 4.0 * kHalfPi);
    const double k = floor(x * kTwoOverPi + 0.5);
    *quadrant = (int)((long long)k & 3);
    return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// Taylor series on |r| <= pi/4, far beyond float precision.
static double sinNear(double r) {
    const double r2 = r * r;
    return r + r * r2 *
                   (-1.0 / 6.0 +
                    r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 +
                                              r2 * (1.0 / 362880.0 +
                                                    r2 * (-1.0 / 39916800.0 +
                                                          r2 * (1.0 / 6227020800.0 +
                                                                r2 * (-1.0 / 1307674368000.0)))))));
}

static double cosNear(double r) {
    const double r2 = r * r;
    return 1.0 + r2 * (-1.0 / 2.0 +
                       r2 * (1.0 / 24.0 +
                             r2 * (-1.0 / 720.0 +
                                   r2 * (1.0 / 40320.0 +
                                         r2 * (-1.0 / 3628800.0 +
                                               r2 * (1.0 / 479001600.0 +
                                                     r2 * (-1.0 / 87178291200.0 +
                                                           r2 * (1.0 / 20922789888000.0))))))));
}

static void sinCos(double x, double* s, double* c) {
    int quadrant;
    const double r = reduce(x, &quadrant);
    const double sr = sinNear(r), cr = cosNear(r);
    switch (quadrant) {
    case 0:
        *s = sr;
        *c = cr;
        break;
    case 1:
        *s = cr;
        *c = -sr;
        break;
    case 2:
        *s = -sr;
        *c = -cr;
        break;
    default:
        *s = -cr;
        *c = sr;
        break;
    }
}

// atan(a) for a >= 0: a above 1 turns into pi/2 - atan(1/a), then two
// halvings, atan(a) = 2 atan(a / (1 + sqrt(1 + a^2))), bring it below
// tan(pi/16), where the series is short.
static double atanPositive(double a) {
    const int inverted = a > 1.0;
    if (inverted) a = 1.0 / a;
    a = a / (1.0 + sqrt(1.0 + a * a));
    a = a / (1.0 + sqrt(1.0 + a * a));
    const double a2 = a * a;
    double series = -1.0 / 19.0;
    for (int n = 17; n >= 1; n -= 2)
        series = (n % 4 == 1 ? 1.0 : -1.0) / n + a2 * series;
    const double angle = 4.0 * a * series;
    return inverted ? kHalfPi - angle : angle;
}

// The angle of (x, y) for y >= 0 and x >= 0 or below, both finite, not both zero.
static double angleOf(double y, double x) {
    if (x == 0.0) return kHalfPi;
    const double t = atanPositive(y / fabs(x));
    return x > 0.0 ? t : kPi - t;
}

float sinf(float x) {
    if (!isfinite(x)) return x - x;
    double s, c;
    sinCos(x, &s, &c);
    return (float)s;
}

float cosf(float x) {
    if (!isfinite(x)) return x - x;
    double s, c;
    sinCos(x, &s, &c);
    return (float)c;
}

void sincosf(float x, float* s, float* c) {
    if (!isfinite(x)) {
        *s = *c = x - x;
        return;
    }
    double ds, dc;
    sinCos(x, &ds, &dc);
    *s = (float)ds;
    *c = (float)dc;
}

float tanf(float x) {
    if (!isfinite(x)) return x - x;
    double s, c;
    sinCos(x, &s, &c);
    return (float)(s / c);
}

float atanf(float x) {
    if (isnan(x)) return x;
    return (float)copysign(atanPositive(fabs((double)x)), x);
}

float atan2f(float y, float x) {
    if (isnan(x) || isnan(y)) return x + y;
    double angle;
    if (isinf(y))
        angle = isinf(x) ? (x > 0 ? kHalfPi / 2.0 : 0.75 * kPi) : kHalfPi;
    else if (isinf(x))
        angle = x > 0 ? 0.0 : kPi;
    else if (y == 0.0f)
        angle = signbit(x) ? kPi : 0.0;
    else
        angle = angleOf(fabs((double)y), x);
    return (float)copysign(angle, y);
}

float asinf(float x) {
    if (!(fabsf(x) <= 1.0f)) return (x - x) / (x - x);
    const double d = x, c = sqrt((1.0 - d) * (1.0 + d));
    return (float)copysign(c == 0.0 ? kHalfPi : atanPositive(fabs(d) / c), d);
}

float acosf(float x) {
    if (!(fabsf(x) <= 1.0f)) return (x - x) / (x - x);
    const double d = x;
    return (float)angleOf(sqrt((1.0 - d) * (1.0 + d)), d);
}

float hypotf(float x, float y) {
    if (isinf(x) || isinf(y)) return INFINITY;
    if (isnan(x) || isnan(y)) return x + y;
    // Float squares are exact in double, and their sum cannot overflow there.
    return (float)sqrt((double)x * x + (double)y * y);
}
