// Entry point shared by every test executable.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A run that selected no case checked nothing: a filter left naming a renamed suite, or a
    // mistyped flag (GoogleTest prints its help for it), must not pass. This GoogleTest has no
    // flag of its own for it.
    if (!GTEST_FLAG_GET(list_tests) &&
        ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::printf("no test case was selected: nothing was checked\n");
        std::fflush(stdout);
        return 1;
    }
    return result;
}
