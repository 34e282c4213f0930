/*
 * Checks that a scope guard makes tiny results flush to zero while it lives and restores the
 * earlier floating-point mode at its end, also when guards are nested.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "platform/FloatingPoint.h"

namespace {

using zam::platform::DenormalGuard;
using zam::platform::flushToZeroEnabled;

// The volatile operands force the multiplication to happen at run time, under the current mode; a
// result folded by the compiler would ignore the guard.
float product(float a, float b) {
    volatile float x = a, y = b;
    return x * y;
}

TEST(DenormalGuard, FlushesInsideAndRestoresAfter) {
    const auto before = zam::platform::floatingPointMode();
    ASSERT_FALSE(flushToZeroEnabled());
    EXPECT_GT(product(FLT_MIN, 0.5f), 0.0f);  // a denormal result survives by default
    {
        DenormalGuard guard;
        EXPECT_TRUE(flushToZeroEnabled());
        EXPECT_TRUE(zam::platform::denormalsAreZeroEnabled());
        EXPECT_EQ(product(FLT_MIN, 0.5f), 0.0f);
        {
            DenormalGuard nested;
            EXPECT_TRUE(flushToZeroEnabled());
        }
        EXPECT_TRUE(flushToZeroEnabled());  // the inner guard puts back the outer guard's mode
    }
    EXPECT_FALSE(flushToZeroEnabled());
    EXPECT_EQ(zam::platform::floatingPointMode() & ~0x3Fu, before & ~0x3Fu);
    EXPECT_GT(product(FLT_MIN, 0.5f), 0.0f);
}

}  // namespace
