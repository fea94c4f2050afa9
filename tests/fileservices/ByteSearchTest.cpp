#include "fileservices/ByteSearch.h"

#include <gtest/gtest.h>

#include <string>

// Every length to past two blocks of 16, with the bytes looked for at every
// place and at two at once, agrees with find_first_of and find_last_of,
// which ask byte by byte.
TEST(ByteSearchTest, FindsAsFindFirstOfAndFindLastOfDo)
{
    for (size_t length = 0; length <= 40; ++length)
        for (size_t first = 0; first <= length; ++first)
            for (size_t second = first; second <= length; ++second) {
                std::string text(length, 'x');
                if (first < length)
                    text[first] = '\r';
                if (second < length)
                    text[second] = second % 3 == 0 ? ':' : '\n';
                const std::string_view view = text;
                EXPECT_EQ(FirstOfTwo(view, '\r', '\n'), view.find_first_of("\r\n"))
                    << length << " " << first << " " << second;
                EXPECT_EQ(LastOfThree(view, '\r', '\n', ':'), view.find_last_of("\r\n:"))
                    << length << " " << first << " " << second;
            }
}

// Bytes past 0x7F are bytes like any other: no sign of theirs makes a match.
TEST(ByteSearchTest, TakesEveryByteValueForItself)
{
    std::string text;
    for (int byte = 0; byte < 256; ++byte)
        text += static_cast<char>(byte);
    for (const char wanted : {'\0', '\n', '\x7F', '\x80', '\xFF'}) {
        EXPECT_EQ(FirstOfTwo(text, wanted, wanted), static_cast<unsigned char>(wanted));
        EXPECT_EQ(LastOfThree(text, wanted, wanted, wanted), static_cast<unsigned char>(wanted));
    }
}
