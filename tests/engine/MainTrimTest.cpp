/*
 * Pins mainDb at amounts on and between multiples of 0.1, then samples 1e-9 either side of each
 * inner knot, where a difference beyond 1e-6 dB would reveal a jump.
 */
#include <gtest/gtest.h>

#include "engine/Targets.h"

using velmora::mainDb;

TEST(MainTrim, HitsTheTableAtKnotsAndFollowsTheSplineBetween) {
    struct Case {
        double amount, db;
    };
    const Case cases[] = {
        {0.0, 1.5221}, {0.4, -1.3726}, {1.0, -8.9359}, {0.7, -4.874}, {0.05, 1.3291875}, {0.95, -8.2329},
    };
    for (const Case& c : cases) EXPECT_NEAR(mainDb(c.amount), c.db, 1e-9) << "amount " << c.amount;
}

TEST(MainTrim, IsContinuousAcrossEveryKnot) {
    for (int k = 1; k < 10; ++k) {
        const double at = k / 10.0;
        EXPECT_NEAR(mainDb(at - 1e-9), mainDb(at + 1e-9), 1e-6) << "knot " << k;
    }
}
