/*
 * Checks, on strings in memory alone, how a playlist's text is broken into lines, which lines are
 * entries and which file name an entry gives. Tables of rows drive most tests: a row holds an
 * input and the result wanted, and a shared body compares the two. SplitLines is pinned down by
 * its table first, then serves as the measure for LineReader, which gets the same kind of text in
 * pieces of every size. The last table runs the steps together through Entries and holds its
 * result against IsEntry and EntryCount.
 */
#include "core/Playlist.h"

#include "tests/support/CaseName.h"
#include "tests/support/SplitLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

using namespace std::string_literals;
using Lines = std::vector<std::string>;

struct SplitCase {
    const char* Says;
    // A std::string, not a const char*, so that a row written with the s suffix keeps its zero
    // bytes and what follows them.
    std::string Text;
    Lines Expected;
};

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, GivesTheLines)
{
    const auto lines = SplitLines(GetParam().Text);
    EXPECT_EQ(Lines(lines.begin(), lines.end()), GetParam().Expected);
}

// CR LF is one break, but any other pairing is two: in "a\r\r\nb" the first CR ends "a", and the
// CR LF after it ends an empty line. The UTF-16 row holds the bytes FF FE 23 00 45 00; the text
// ends at the first zero, which leaves the three bytes before it as the only line.
INSTANTIATE_TEST_SUITE_P(Breaks, SplitLinesTest, testing::Values(
    SplitCase{"CR LF ends a line", "a\r\nb\r\n", {"a", "b"}},
    SplitCase{"a lone LF ends a line", "a\nb\n", {"a", "b"}},
    SplitCase{"a lone CR ends a line", "a\rb\r", {"a", "b"}},
    SplitCase{"LF then CR ends a line and yields an empty one", "a\n\rb", {"a", "", "b"}},
    SplitCase{"CR CR LF gives one empty line", "a\r\r\nb", {"a", "", "b"}},
    SplitCase{"a last line without a break counts", "a\nb", {"a", "b"}},
    SplitCase{"empty lines in between stay", "\n\na\n", {"", "", "a"}},
    SplitCase{"an empty text has no lines", "", {}},
    SplitCase{"a lone break is one empty line", "\r\n", {""}},
    SplitCase{"a zero byte ends the text", "ab\0cd\ne"s, {"ab"}},
    SplitCase{"a zero byte first leaves nothing", "\0a"s, {}},
    SplitCase{"UTF-16 yields one stray byte", "\xFF\xFE#\0E\0"s, {"\xFF\xFE#"}},
    SplitCase{"blanks and tabs are kept", " a \t\n", {" a \t"}},
    SplitCase{"bytes that are not text stay", "\x01\xFF\x7F", {"\x01\xFF\x7F"}}), CaseName());

// A text as a pipe gives it: `piece` bytes a read.
TextPieces PiecesOf(const std::string& text, size_t piece, EndingZero zero = EndingZero::Dropped)
{
    // The reading function keeps a view of `text`, not a copy, so the caller's string must outlive
    // the pieces. The last function throws, so a test that came to call it would fail instead of
    // going on with part of the text.
    return TextPieces(
        TextAssembly::ToItsEnd(zero),
        [rest = std::string_view(text), piece](std::span<char> buffer) mutable {
            // The least of the room, the piece and the rest: "a\nb" in pieces of 2 gives 2 bytes,
            // then 1, then 0. The 0 marks the end as a pipe does, so `piece` must be at least 1 or
            // the text would seem empty from the start.
            const size_t got = std::min({buffer.size(), piece, rest.size()});
            rest.copy(buffer.data(), got);
            rest.remove_prefix(got);
            return got;
        },
        [] { throw std::bad_alloc(); });
}

// Each line read, and whether it was cut.
std::vector<std::pair<std::string, bool>> LinesInPieces(const std::string& text, size_t piece, size_t longest)
{
    TextPieces pieces = PiecesOf(text, piece);
    // The reader starts on the first piece and draws the others from `pieces`, which therefore has
    // to live as long as lines are read.
    LineReader reader(pieces.Next(), pieces, longest);
    std::vector<std::pair<std::string, bool>> lines;
    // The line is copied and Cut() asked before the next call of Next(), so that both tell of the
    // same line.
    for (std::string_view line; reader.Next(line);)
        lines.emplace_back(line, reader.Cut());
    return lines;
}

// A text read as it comes has the lines it has whole, however its pieces
// fall, a CR LF astride two of them too; a line longer than the reader
// keeps is its end alone, and says so.
TEST(LineReaderTest, ReadsATextInPiecesAsWhole)
{
    // Pieces of one byte part every CR LF, and pieces of the text's size bring it in one read. The
    // one size beyond that gives the empty text a turn, which would otherwise have no piece size
    // to run with.
    for (const std::string& text : {"a\r\nb\r\n"s, "a\rb\r"s, "a\n\rb"s, "a\r\r\nb"s, "\n\na\n"s, ""s, "\r\n"s,
             " a \t\n"s, "#EXTM3U\nC:\\Music\\a long name.mp3\r\nb"s})
        for (size_t piece = 1; piece <= text.size() + 1; ++piece) {
            std::vector<std::pair<std::string, bool>> whole;
            for (const std::string_view line : SplitLines(text))
                whole.emplace_back(line, false);
            // With SIZE_MAX as the longest line nothing can be cut, so each flag is expected
            // false.
            EXPECT_EQ(LinesInPieces(text, piece, SIZE_MAX), whole) << testing::PrintToString(text) << " " << piece;
        }
    // The text has 15 bytes, so even pieces of 12 need a second read; pieces of 9 end between the
    // CR and the LF. With 3 bytes kept, "abcdefgh" leaves "fgh" and counts as cut, while "xyz",
    // exactly 3 long, does not.
    for (size_t piece = 1; piece <= 12; ++piece)
        EXPECT_EQ(LinesInPieces("abcdefgh\r\nxyz\nw", piece, 3),
            (std::vector<std::pair<std::string, bool>>{{"fgh", true}, {"xyz", false}, {"w", false}}))
            << piece;
}

// Where zero bytes end the lines, they alone do, whole or in pieces, and
// line breaks are the lines' own; a zero at the very end adds no empty line.
TEST(LineReaderTest, TakesZeroBytesForTheEndsOfLinesWhereAsked)
{
    // Four zero bytes end four lines: the two in a row enclose the empty one, and the last only
    // closes "z".
    const std::string text = "a b\0-x\r\ny\0\0z\0"s;
    const Lines expected = {"a b", "-x\r\ny", "", "z"};
    Lines whole;
    LineReader reader(text, LineEnd::ZeroBytes);
    for (std::string_view line; reader.Next(line);)
        whole.emplace_back(line);
    EXPECT_EQ(whole, expected);
    for (size_t piece = 1; piece <= text.size() + 1; ++piece) {
        // Zeros are line ends here, so the default treatment of an ending zero, meant for text
        // with line breaks, is switched off.
        TextPieces pieces = PiecesOf(text, piece, EndingZero::None);
        LineReader pieced(pieces.Next(), pieces, SIZE_MAX, LineEnd::ZeroBytes);
        Lines read;
        for (std::string_view line; pieced.Next(line);)
            read.emplace_back(line);
        EXPECT_EQ(read, expected) << piece;
    }
    // Four lines but three entries: the empty line is none, and "-x\r\ny" counts once despite its
    // break.
    EXPECT_EQ(EntryCount(text, LineEnd::ZeroBytes), 3u);
}

struct EntryCase {
    const char* Says;
    std::string Line;
    bool IsEntry;
};

class IsEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(IsEntryTest, Classifies)
{
    EXPECT_EQ(IsEntry(GetParam().Line), GetParam().IsEntry);
}

// The first byte decides, with nothing trimmed beforehand. The row with the byte-order mark is an
// entry only to IsEntry, which sees the mark as part of the line; Entries takes the mark off
// first, as the last table shows.
INSTANTIATE_TEST_SUITE_P(Lines, IsEntryTest, testing::Values(
    EntryCase{"an empty line is skipped", "", false},
    EntryCase{"the header is skipped", "#EXTM3U", false},
    EntryCase{"a directive is skipped", "#EXTINF:123,Artist - Title", false},
    EntryCase{"a lone # is skipped", "#", false},
    EntryCase{"a blank before # makes an entry", " #EXTINF:123,Artist - Title", true},
    EntryCase{"a line of blanks is an entry", "   ", true},
    EntryCase{"a byte-order mark before #EXTM3U makes an entry", "\xEF\xBB\xBF#EXTM3U", true},
    EntryCase{"a path is an entry", "C:\\Music\\a.mp3", true}), CaseName());

struct NameCase {
    const char* Says;
    std::string Entry;
    // Says which bytes lead a double-byte character, and so whether a separator's value after one
    // is a separator or half a character.
    CodePage Ansi;
    std::string Name;
};

class EntryFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(EntryFileNameTest, TakesWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(EntryFileName(GetParam().Entry, GetParam().Ansi), GetParam().Name);
}

// The bytes 95 5C show the pairing: in Shift_JIS 95 claims the 5C, so the last separator is the
// one after "C:" and the name keeps both bytes; in a single-byte page the 5C splits and ".mp3" is
// left. A lead byte claims a following ":" or "/" just the same. Pairs are settled from the left:
// in x 83 5C 95 5C neither 5C is free to separate.
INSTANTIATE_TEST_SUITE_P(Entries, EntryFileNameTest, testing::Values(
    NameCase{"an absolute path", "C:\\Music\\Album\\01 Song.mp3", CodePage::SingleByte(), "01 Song.mp3"},
    NameCase{"a relative path", "..\\Album\\Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"a drive-relative path", "D:Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"a slash separates folders", "Album/Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"a POSIX path", "/home/me/Music/Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"slashes and backslashes mixed", "C:\\Music/Album\\Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"a backslash after the last slash", "Album/Disc 1\\Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"dot-dots climb nowhere", "x/../../outside.mp3", CodePage::SingleByte(), "outside.mp3"},
    NameCase{"a trailing slash leaves nothing", "Music/", CodePage::SingleByte(), ""},
    NameCase{"a trailing separator leaves nothing", "C:\\Music\\", CodePage::SingleByte(), ""},
    NameCase{"a bare name is its own", "Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"an address keeps its last segment", "http://host:8000/a.mp3", CodePage::SingleByte(), "a.mp3"},
    NameCase{"a file address keeps its escapes", "file:///home/me/My%20Song.mp3", CodePage::SingleByte(), "My%20Song.mp3"},
    NameCase{"a Windows file address", "file:///C:/Music/Song.mp3", CodePage::SingleByte(), "Song.mp3"},
    NameCase{"blanks are kept", "C:\\ a b ", CodePage::SingleByte(), " a b "},
    NameCase{"a Shift_JIS trail byte is no separator", "C:\\\x95\\.mp3", CodePage::ShiftJis(), "\x95\\.mp3"},
    NameCase{"a Shift_JIS trail byte after a lone one", "C:\\x\x83\\\x95\\", CodePage::ShiftJis(), "x\x83\\\x95\\"},
    NameCase{"the same bytes in a single-byte page split", "C:\\\x95\\.mp3", CodePage::SingleByte(), ".mp3"},
    NameCase{"a byte outside the lead range splits", "C:\\\xA0\\b", CodePage::ShiftJis(), "b"},
    NameCase{"a GBK trail byte is no separator", "a\\\xD5\\", CodePage::Gbk(), "\xD5\\"},
    NameCase{"a Big5 trail byte is no separator", "a:\xA5\\b", CodePage::Big5(), "\xA5\\b"},
    NameCase{"a trail byte of value colon is no separator", "a\\\x81:b", CodePage::Uhc(), "\x81:b"},
    NameCase{"a trail byte of value slash is no separator", "a/\x81/b", CodePage::Gbk(), "\x81/b"},
    NameCase{"a Shift_JIS character before a slash", "\x95\\/b", CodePage::ShiftJis(), "b"},
    NameCase{"a lead byte at the end pairs with nothing", "a\\b\x81", CodePage::ShiftJis(), "b\x81"}), CaseName());

struct EntriesCase {
    const char* Says;
    std::string Text;
    Lines FileNames;
};

class EntriesTest : public testing::TestWithParam<EntriesCase> {};

// Every walk of a playlist takes its entries from here, so the run, the
// dry run and the digits of the count agree on them.
TEST_P(EntriesTest, GivesEachEntrysFileNameInOrder)
{
    Lines names;
    for (const Entry entry : Entries(GetParam().Text, CodePage::SingleByte())) {
        // An entry's line must pass IsEntry by itself, so a mark left on a "#" line would not show
        // here but as an extra name below.
        EXPECT_TRUE(IsEntry(entry.Line)) << entry.Line;
        names.emplace_back(entry.FileName);
    }
    EXPECT_EQ(names, GetParam().FileNames);
    // Entries with empty names count too: "music\\\n/\n" gives 2.
    EXPECT_EQ(EntryCount(GetParam().Text), names.size());
}

// In the row with the UTF-8 mark the literal is broken before "c.mp3" because c is a hex digit:
// joined, \xBFc would be read as one escape.
INSTANTIATE_TEST_SUITE_P(Texts, EntriesTest, testing::Values(
    EntriesCase{"comments and empty lines are no entries", "#EXTM3U\n\n#EXTINF:1,a\nC:\\Music\\a.mp3\n\nb.mp3",
        {"a.mp3", "b.mp3"}},
    EntriesCase{"a text of comments alone has none", "#EXTM3U\r\n#x\r\n", {}},
    EntriesCase{"an empty text has none", "", {}},
    EntriesCase{"a line of a separator alone lists an empty name", "music\\\n/\n", {"", ""}},
    EntriesCase{"a zero byte ends the entries", "a\nb\0c\nd"s, {"a", "b"}},
    EntriesCase{"lone CRs and CR LFs end lines as LFs do", "a\rb\r\n\r\nc", {"a", "b", "c"}},
    EntriesCase{"the UTF-8 mark of a list joined on is no part of its line",
        "#EXTM3U\na.mp3\n\xEF\xBB\xBF#EXTM3U\nb.mp3\n\xEF\xBB\xBF" "c.mp3\n", {"a.mp3", "b.mp3", "c.mp3"}}),
    CaseName());
