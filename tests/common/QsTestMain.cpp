// Test entry: every test program runs with the library's shortened waits.
#include <gtest/gtest.h>

#include "core/QsTimeouts.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QsTimeoutsForTest();
    return RUN_ALL_TESTS();
}
