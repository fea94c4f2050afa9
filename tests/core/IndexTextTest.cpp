/*
 * Checks how numbers are written before names and read back. IndexText pads a number with zeros,
 * NumberPrefixLength measures the numbers a name begins with, and DigitsOfCount picks the width
 * for a count of entries. The last test joins the two directions: it writes a log line with
 * RenamedLine and reads it with ReadRenamedLine.
 */
#include "core/IndexText.h"
#include "core/RunLogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

TEST(IndexTextTest, HasAtLeastItsDigits)
{
    // The digits are a minimum and cut nothing off: 100 in 2 digits stays "100". A negative number
    // is written as zero, so -1 in 4 gives "0000".
    const std::vector<std::tuple<int, int, std::string>> cases = {{-5, 2, "00"}, {-1, 2, "00"}, {0, 2, "00"},
        {1, 2, "01"}, {9, 2, "09"}, {10, 2, "10"}, {99, 2, "99"}, {100, 2, "100"}, {12345, 2, "12345"},
        {1, 3, "001"}, {120, 3, "120"}, {1000, 3, "1000"}, {-1, 4, "0000"}, {7, 9, "000000007"}};
    for (const auto& [n, digits, text] : cases)
        EXPECT_EQ(IndexText(n, digits), text) << n << " in " << digits;
}

TEST(IndexTextTest, NumbersAreTwoDigitsOrMoreAndADashBeforeAName)
{
    // Stacked numbers are measured together, 5 + 5 = 10 for "01 - 03 - a", but a name must be left
    // after them: "02 - 01 - " gives 5, with "01 - " as the name.
    const std::vector<std::pair<std::string, size_t>> cases = {{"03 - a.mp3", 5}, {"001 - a", 6},
        {"01 - 03 - a", 10}, {"a.mp3", 0}, {"1 - a", 0}, {"1984.mp3", 0}, {"03 -a", 0}, {"03 - ", 0},
        {"02 - 01 - ", 5}, {" 03 - a", 0}, {"03 - 1 - a", 5}};
    for (const auto& [name, size] : cases)
        EXPECT_EQ(NumberPrefixLength(name), size) << name;
}

// The count's digits and the undo's reading agree on one limit: a run gives
// no number its undo can't read back.
TEST(IndexTextTest, TheCountsDigitsStayWithinWhatTheUndoReads)
{
    const std::vector<std::pair<size_t, int>> cases = {{0, FewestDigits}, {99, 2}, {100, 3},
        {999'999'999, MostDigits}, {1'000'000'000, MostDigits}, {size_t(-1), MostDigits}};
    for (const auto& [count, digits] : cases)
        EXPECT_EQ(DigitsOfCount(count), digits) << count;
    const auto highest = ReadRenamedLine(RenamedLine("a", HighestNumber, DigitsOfCount(size_t(-1))));
    ASSERT_TRUE(highest);
    EXPECT_EQ(highest->Index, HighestNumber);
    // The 1LL widens the sum, so that one past the highest number can't overflow an int.
    EXPECT_FALSE(ReadRenamedLine("o -> \"a\" got index " + std::to_string(HighestNumber + 1LL)));
}
