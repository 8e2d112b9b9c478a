#include <gtest/gtest.h>

#include "core/context.h"

TEST(Context, FreshContextHasStartUpDefaults) {
    Context ctx;
    EXPECT_EQ(ctx.AreaFlag, 1);
    EXPECT_FALSE(ctx.DeveloperMode);
    EXPECT_EQ(ctx.CurPortString, "USB");
    EXPECT_EQ(ctx.LastResult, -1);
}
