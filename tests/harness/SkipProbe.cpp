// Tests for the harness's own checks alone (not discovered by ctest): how a ctest entry that runs several
// tests counts a failure, a pass and a skip side by side.
#include <gtest/gtest.h>

TEST(SkipProbe, Passes) {}

TEST(SkipProbe, Fails) {
    FAIL() << "the probe's failure";
}

TEST(SkipProbe, Skips) {
    GTEST_SKIP() << "the probe's skip";
}
