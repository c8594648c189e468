// The public header compiles on its own as C++ (before any internal header).
#include "QsDxSDK.h"

#include <gtest/gtest.h>

TEST(PublicHeader, CompilesAsCxxAndGivesTheVersion)
{
    EXPECT_STREQ(QSDX_VERSION_TEXT, "3.6.20.116");
    EXPECT_EQ(QSDX_E_NOT_INIT, -60000);
}
