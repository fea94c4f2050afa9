/*
 * Feeds a byte string through a TextAssembly in reads of a chosen size and compares the assembled
 * text with the expected one. A table of cases sets the size known at opening, the bytes that
 * arrive, the largest read and what happens to an ending zero byte. Each case runs twice with a
 * new assembly, so the text moved out at the end and the pieces taken along the way must agree.
 */
#include "fileservices/TextAssembly.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A file read into the text: each read gives what the file has left, as
// much as the buffer takes and at most a piece, and nothing at its end.
struct AssemblyCase {
    const char* Says;
    // Zero differs from none here: 0 is a file known to be empty, while nullopt selects ToItsEnd,
    // where no size exists to stop at or fall short of.
    std::optional<size_t> SizeAtOpening; // none for a pipe's text, read to its end
    std::string Content;                 // what the reads give
    size_t Piece;                        // the most one read gives; 0 for no limit
    std::string Text;
    EndingZero Zero = EndingZero::Dropped;
};

class TextAssemblyTest : public testing::TestWithParam<AssemblyCase> {};

// Whole, or taken as it comes, what is ready after each read.
TEST_P(TextAssemblyTest, AssemblesTheTextFromItsReads)
{
    const AssemblyCase& row = GetParam();
    for (const bool whole : {true, false}) {
        TextAssembly text
            = row.SizeAtOpening ? TextAssembly(*row.SizeAtOpening, row.Zero) : TextAssembly::ToItsEnd(row.Zero);
        std::string_view left = row.Content;
        std::string taken;
        // An empty buffer is the only way out of this loop. Once the content runs out, got is 0,
        // and AcceptRead(0) has to make the next buffer empty, or the loop would not end.
        for (auto buffer = text.BufferForNextRead(); !buffer.empty(); buffer = text.BufferForNextRead()) {
            const size_t got = std::min({buffer.size(), left.size(), row.Piece != 0 ? row.Piece : SIZE_MAX});
            left.copy(buffer.data(), got);
            left.remove_prefix(got);
            text.AcceptRead(got);
            // What is taken can't be withdrawn, so a last line that may prove cut has to be held
            // back: with size 10 and "a\nb\nc", the pieces may add up to "a\nb\n" only.
            if (!whole)
                taken += text.Ready();
        }
        // The last Ready() collects what could be released only once the end was known, such as an
        // unbroken last line.
        EXPECT_EQ(whole ? std::move(text).Text() : taken + std::string(text.Ready()), row.Text)
            << (whole ? "whole" : "as it comes");
    }
}

// Longer than the first piece the buffer takes, so that it grows more than once.
static std::string Lines(size_t count)
{
    std::string text;
    // A line takes 7 bytes plus its digits, so 40000 lines make 468890 bytes.
    for (size_t line = 0; line < count; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    return text;
}

static const std::string Long = Lines(40000);

// Contents with zero bytes pass their length, since a plain literal would stop at the first zero.
// "\xFF\xFE" stands apart from "a" because the hex escape would take the letter as another digit.
// In FF FE 61 00 00 00 62 00 the zeros at offsets 3 and 4 belong to different characters; the pair
// at 4 and 5 ends the text, leaving 4 bytes, or 5 where the zero is kept.
INSTANTIATE_TEST_SUITE_P(Reads, TextAssemblyTest, testing::Values(
    AssemblyCase{"an empty file is no text", 0, "", 0, ""},
    AssemblyCase{"a file read at once is its text", 4, "a\nb\n", 0, "a\nb\n"},
    AssemblyCase{"a file read a byte at a time is the same text", 4, "a\nb\n", 1, "a\nb\n"},
    AssemblyCase{"a whole file keeps a last line without a break", 3, "a\nb", 0, "a\nb"},
    AssemblyCase{"a long file is read whole", Long.size(), Long, 0, Long},
    AssemblyCase{"a long file in small pieces is read whole", Long.size(), Long, 1000, Long},
    AssemblyCase{"a file grown since its opening ends at its size then", 3, "a\nbcd\n", 0, "a\nb"},
    AssemblyCase{"a file shrunk since its opening loses its cut last line", 10, "a\nb\nc", 0, "a\nb\n"},
    AssemblyCase{"a shrunk file keeps its last whole line, CR LF and all", 10, "a\r\nb", 2, "a\r\n"},
    AssemblyCase{"a shrunk file without a break is no text", 10, "abc", 0, ""},
    AssemblyCase{"a size beyond any memory takes only what arrives", SIZE_MAX / 2, "a\n", 0, "a\n"},
    AssemblyCase{"a zero byte ends the text", 6, std::string("a\nb\0c\n", 6), 0, "a\nb"},
    AssemblyCase{"a zero byte in a later piece ends the text", 6, std::string("a\nb\0c\n", 6), 1, "a\nb"},
    AssemblyCase{"a zero byte first is no text", 3, std::string("\0a\n", 3), 0, ""},
    AssemblyCase{"a zero byte keeps a shrunk file's cut line", 10, std::string("a\nb\0", 4), 0, "a\nb"},
    AssemblyCase{"a pipe's text is all it gives, its last line whole", std::nullopt, "a\nb", 1, "a\nb"},
    AssemblyCase{"a pipe's long text is read whole", std::nullopt, Long, 0, Long},
    AssemblyCase{"a zero byte ends a pipe's text", std::nullopt, std::string("a\0b", 3), 0, "a"},
    AssemblyCase{"an empty pipe is no text", std::nullopt, "", 0, ""},
    AssemblyCase{"a UTF-16 text goes on past its zero bytes", 8, std::string("\xFF\xFE" "a\0\n\0b\0", 8), 1,
        std::string("\xFF\xFE" "a\0\n\0b\0", 8)},
    AssemblyCase{"a big-endian UTF-16 text too", std::nullopt, std::string("\xFE\xFF\0a\0\n", 6), 1,
        std::string("\xFE\xFF\0a\0\n", 6)},
    AssemblyCase{"a zero character ends a UTF-16 text", 8, std::string("\xFF\xFE" "a\0\0\0b\0", 8), 3,
        std::string("\xFF\xFE" "a\0", 4)},
    AssemblyCase{"two zero bytes astride two characters end nothing", 8, std::string("\xFF\xFE\0a\0b\0\0", 8), 0,
        std::string("\xFF\xFE\0a\0b", 6)},
    AssemblyCase{"a mark's first byte alone is no mark", 4, std::string("\xFF\0\xFE" "a", 4), 1, "\xFF"},
    AssemblyCase{"a kept zero byte stays at the end", 6, std::string("a\nb\0c\n", 6), 1, std::string("a\nb\0", 4),
        EndingZero::Kept},
    AssemblyCase{"a pipe's kept zero byte too", std::nullopt, std::string("a\0b", 3), 0, std::string("a\0", 2),
        EndingZero::Kept},
    AssemblyCase{"a UTF-16 text keeps its zero character's first byte", 8, std::string("\xFF\xFE" "a\0\0\0b\0", 8),
        0, std::string("\xFF\xFE" "a\0\0", 5), EndingZero::Kept},
    AssemblyCase{"a text without a zero byte keeps none", 4, "a\nb\n", 0, "a\nb\n", EndingZero::Kept}), CaseName());
