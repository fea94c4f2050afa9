#include "core/IndexText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(IndexTextTest, HasAtLeastTwoDigits)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {-5, "00"}, {-1, "00"}, {0, "00"}, {1, "01"}, {9, "09"}, {10, "10"}, {99, "99"}, {100, "100"}, {12345, "12345"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(IndexText(n), text) << n;
}
