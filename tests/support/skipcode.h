#pragma once

// A test program whose cases were skipped ends with this code, and CTest
// (SKIP_RETURN_CODE) reports it as skipped instead of passed.

#include <gtest/gtest.h>

#include <cstdio>

namespace tamsel::test {

constexpr int kSkippedExitCode = 77;

// RUN_ALL_TESTS's result, or the skip code when it passed with cases skipped.
inline int exitCodeOf(int result)
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (result != 0 || unit.skipped_test_count() == 0)
        return result;
    std::fprintf(stderr, "%d of %d cases skipped: reported as skipped\n", unit.skipped_test_count(),
        unit.test_to_run_count());
    return kSkippedExitCode;
}

} // namespace tamsel::test
