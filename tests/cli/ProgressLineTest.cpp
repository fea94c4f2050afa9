/*
 * Checks ProgressText row by row, each with a fixed count of files, bytes and seconds, and
 * compares the whole text so that rounding and wording both count.
 */
#include "cli/ProgressLine.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>

// The progress line after so many seconds of copying.
struct ProgressCase {
    const char* Says;
    CopyProgress Progress;
    double Seconds;
    std::string Text;
};

class ProgressTextTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTextTest, SaysWhatIsCopiedAndWhatIsLeftOnceARateIsMeasured)
{
    EXPECT_EQ(ProgressText(GetParam().Progress, GetParam().Seconds), GetParam().Text);
}

// A megabyte is 1,000,000 bytes here, so 1048576 reads as 1.0. In the second row 10,000,000 bytes
// in 2 seconds give 5.0 MB/s, and the 90,000,000 bytes left take 18 seconds.
INSTANTIATE_TEST_SUITE_P(Copies, ProgressTextTest, testing::Values(
    ProgressCase{"the first piece measures no rate", {0, 8, 1048576, 200000000}, 0.05,
        "0 of 8 files, 1.0 of 200.0 MB, rate and time left unknown"},
    ProgressCase{"a second's copying gives the rate and the time left", {1, 8, 10000000, 100000000}, 2,
        "1 of 8 files, 10.0 of 100.0 MB, 5.0 MB/s, 0:18 left"},
    ProgressCase{"the time left counts minutes", {3, 8, 5000000, 130000000}, 5,
        "3 of 8 files, 5.0 of 130.0 MB, 1.0 MB/s, 2:05 left"},
    ProgressCase{"nothing copied yet measures no rate", {0, 1, 0, 5000000}, 3,
        "0 of 1 files, 0.0 of 5.0 MB, rate and time left unknown"},
    ProgressCase{"all copied leaves no time", {2, 2, 4000000, 4000000}, 4,
        "2 of 2 files, 4.0 of 4.0 MB, 1.0 MB/s, 0:00 left"}), CaseName());
