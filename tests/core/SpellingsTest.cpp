// Playlists as players write them: an entry not found as written is looked
// for in its other likely spellings, the first found winning.

#include "core/Playlist.h"
#include "core/RenameByPlaylist.h"
#include "core/Spellings.h"
#include "core/UndoRun.h"
#include "fileservices/AnsiText.h"

#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"
#ifndef _WIN32
#include "tests/support/posix/ScopedLocale.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

namespace {

fs::path Utf8Path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// Where a name can be found: the system's code page must hold it, and for
// some a code page that is UTF-8 is what reads the list right.
bool Anywhere(const std::string&) { return true; }
bool WhereTheCodePageHoldsIt(const std::string& name) { return Utf8ToAnsiPath(name).has_value(); }
bool WhereTheCodePageIsUtf8(const std::string&) { return SystemTextIsUtf8(); }
bool Nowhere(const std::string&) { return false; }
// A Windows-1252 list is read right in that code page itself, and read
// again as 1252 where the code page is UTF-8.
bool WhereReadAs1252(const std::string&)
{
    return EightBitTextIsUtf8() || AnsiToUtf8(EightBitToSystem("\xE9").value_or("")) == "\xC3\xA9";
}

std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

} // namespace

struct SpellingCase {
    const char* Says;
    std::string ListName;
    std::string List;
    std::string File; // in UTF-8, the one file in the folder
    bool (*Found)(const std::string& file);
};

class SpellingsTest : public testing::TestWithParam<SpellingCase> {};

TEST_P(SpellingsTest, NumbersTheFileUnderTheFirstSpellingFound)
{
    const SpellingCase& row = GetParam();
    TempFolder temp;
    temp.Write("music/made", "content");
    // Named through the wide path, so that Windows holds even a name its
    // code page can't.
    fs::rename(temp.Path() / "music/made", temp.Path() / "music" / Utf8Path(row.File));
    temp.Write(row.ListName, row.List);

    StringListLog log;
    RenameByPlaylist(temp / row.ListName, temp / "music", log);
    // An 8-bit list's log, in the code page on Windows, names only a file
    // that the code page holds.
    const bool eightBit = DecodedPlaylist(row.List, row.ListName).Encoding == PlaylistEncoding::CodePage;
    const auto inSystemText = Utf8ToAnsiPath(row.File);
    const auto inLog = inSystemText && eightBit ? SystemToEightBit(*inSystemText) : inSystemText;
    const bool found = row.Found(row.File) && inLog;
    EXPECT_EQ(fs::exists(temp.Path() / "music" / Utf8Path("01 - " + row.File)), found) << testing::PrintToString(log.Lines);
    if (found) {
        EXPECT_EQ(log.Lines.back(), "o -> \"" + *inLog + "\" got index 01");
    }
}

INSTANTIATE_TEST_SUITE_P(Playlists, SpellingsTest, testing::Values(
    SpellingCase{"a file URI's escapes are decoded", "list.m3u", "file:///home/me/Music/My%20Song.mp3\n",
        "My Song.mp3", Anywhere},
    SpellingCase{"a Windows file URI's UTF-8 escapes name the composed letter", "list.m3u",
        "file:///D:/Music/Caf%C3%A9%20del%20Mar.mp3\n", "Caf\xC3\xA9 del Mar.mp3", WhereTheCodePageHoldsIt},
    SpellingCase{"a relative entry's escapes too", "list.m3u", "Ab%C3%A9%20-%20Xyz.mp3\n", "Ab\xC3\xA9 - Xyz.mp3",
        WhereTheCodePageHoldsIt},
    SpellingCase{"a plus stays a plus", "list.m3u", "AC%2BDC.mp3\n", "AC+DC.mp3", Anywhere},
    SpellingCase{"an escaped percent sign is one", "list.m3u", "100%25%20Pure.mp3\n", "100% Pure.mp3", Anywhere},
    SpellingCase{"a malformed escape stays as it is", "list.m3u", "100%.mp3\n", "100%.mp3", Anywhere},
    SpellingCase{"an escaped separator makes no path", "list.m3u", "a%2Fb.mp3\n", "b.mp3", Nowhere},
    SpellingCase{"a UTF-8 mark is no part of the first entry", "list.m3u", "\xEF\xBB\xBFSong.mp3\n", "Song.mp3",
        Anywhere},
    SpellingCase{"a UTF-8 mark makes the list UTF-8", "list.m3u", "\xEF\xBB\xBF#EXTM3U\nCaf\xC3\xA9.mp3\n",
        "Caf\xC3\xA9.mp3", WhereTheCodePageHoldsIt},
    SpellingCase{"a .m3u8 list is UTF-8", "list.m3u8", "Caf\xC3\xA9.mp3\n", "Caf\xC3\xA9.mp3",
        WhereTheCodePageHoldsIt},
    SpellingCase{"a UTF-8 list without a mark is read as UTF-8 too", "list.m3u", "C:\\Music\\Caf\xC3\xA9.mp3\n",
        "Caf\xC3\xA9.mp3", WhereTheCodePageHoldsIt},
    SpellingCase{"a little-endian UTF-16 list", "list.m3u", Utf16(u"#EXTM3U\r\nC:\\Music\\Caf\u00E9.mp3\r\n", false),
        "Caf\xC3\xA9.mp3", WhereTheCodePageHoldsIt},
    SpellingCase{"a big-endian UTF-16 list", "list.m3u", Utf16(u"Caf\u00E9.mp3\n", true), "Caf\xC3\xA9.mp3",
        WhereTheCodePageHoldsIt},
    SpellingCase{"a zero character ends a UTF-16 list", "list.m3u", Utf16(u"a.mp3\n"s + u'\0' + u"Song.mp3\n", false),
        "Song.mp3", Nowhere},
    SpellingCase{"a Windows-1252 list", "list.m3u", "C:\\Music\\Caf\xE9.mp3\r\n", "Caf\xC3\xA9.mp3", WhereReadAs1252},
    SpellingCase{"decomposed in the list, composed in the folder", "list.m3u8", "Cafe\xCC\x81.mp3\n",
        "Caf\xC3\xA9.mp3", WhereTheCodePageHoldsIt},
    SpellingCase{"composed in the list, decomposed in the folder", "list.m3u8", "Caf\xC3\xA9.mp3\n",
        "Cafe\xCC\x81.mp3", WhereTheCodePageIsUtf8},
    SpellingCase{"blanks and tabs around an entry", "list.m3u", "\t Track.flac \t\n", "Track.flac", Anywhere},
    SpellingCase{"a trailing blank, which Windows drops from a name", "list.m3u", "Song.mp3 \n", "Song.mp3", Anywhere},
    SpellingCase{"an escaped, decomposed URI with a blank around it", "list.m3u",
        " file:///home/me/Cafe%CC%81%20del%20Mar.mp3 \n", "Caf\xC3\xA9 del Mar.mp3", WhereTheCodePageHoldsIt}),
    CaseName());

#ifndef _WIN32
// Windows drops a trailing blank from a name; a POSIX system keeps it.
TEST(SpellingsRunTest, AnEntryFoundAsWrittenKeepsItsBlanks)
{
    TempFolder temp;
    temp.Write("music/Song.mp3 ", "with a blank");
    temp.Write("music/Song.mp3", "without");
    temp.Write("list.m3u", "Song.mp3 \n");
    StringListLog log;
    RenameByPlaylist(temp / "list.m3u", temp / "music", log);
    EXPECT_TRUE(fs::exists(temp.Path() / "music/01 - Song.mp3 "));
    EXPECT_TRUE(fs::exists(temp.Path() / "music/Song.mp3"));
}
#endif

// An entry not found in any spelling keeps its name as written in the log.
TEST(SpellingsRunTest, AnEntryFoundNowhereIsLoggedAsWritten)
{
    TempFolder temp;
    temp.Write("music/other.mp3", "");
    temp.Write("list.m3u", " My%20Song.mp3\n");
    StringListLog log;
    RenameByPlaylist(temp / "list.m3u", temp / "music", log);
    EXPECT_EQ(log.Lines.back(), "x -> \" My%20Song.mp3\" could not be found or renamed");
}

// Shift_JIS holds a Unicode list's "¥" in the byte of "\", which makes no
// name: there the entry is logged in its UTF-8 bytes, one name, and the
// log's undo takes it.
TEST(SpellingsRunTest, AnEntryFoundNowhereIsLoggedAsOneName)
{
#ifndef _WIN32
    const ScopedLocale locale("ja_JP.SJIS");
#endif
    const auto files = CreatePlatformFileServices(SystemCodePage());
    TempFolder temp;
    temp.Write("music/other.mp3", "");
    temp.Write("list.m3u8", "\xC2\xA5.mp3\n");
    StringListLog log;
    RenameByPlaylist(temp / "list.m3u8", temp / "music", log, *files);
#ifndef _WIN32
    EXPECT_EQ(log.Lines.back(), "x -> \"\xC2\xA5.mp3\" could not be found or renamed");
#endif
    std::string saved;
    for (const std::string& line : log.Lines)
        saved += line + "\n";
    temp.Write("run.log", saved);
    StringListLog undoLog;
    EXPECT_EQ(UndoRun(temp / "run.log", undoLog, *files), UndoResult::GivenBack) << testing::PrintToString(undoLog.Lines);
}

struct DecodeCase {
    const char* Says;
    std::string Text;
    std::string Decoded;
};

class PercentDecodedTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecodedTest, DecodesWellFormedEscapesAlone)
{
    EXPECT_EQ(PercentDecoded(GetParam().Text), GetParam().Decoded);
}

INSTANTIATE_TEST_SUITE_P(Escapes, PercentDecodedTest, testing::Values(
    DecodeCase{"a blank", "My%20Song", "My Song"},
    DecodeCase{"letters in either case", "%c3%A9", "\xC3\xA9"},
    DecodeCase{"a percent sign alone stays", "100%", "100%"},
    DecodeCase{"a percent sign before one digit stays", "%4", "%4"},
    DecodeCase{"a percent sign before no hex digit stays", "%G1", "%G1"},
    DecodeCase{"an escaped percent sign is no new escape", "%2541", "%41"},
    DecodeCase{"a plus stays", "a+b", "a+b"},
    DecodeCase{"a zero byte is decoded, for the run to refuse", "a%00b", "a\0b"s}), CaseName());

// No other spelling is made of a name too long for any to fit the folder:
// decoding escapes, composing and the code page's conversion each shorten
// a text at most threefold.
TEST(SpellingsOthersTest, NoneOfANameTooLongForTheFolder)
{
    const size_t longest = 4;
    const Spellings names(PlaylistEncoding::CodePage, CodePage::SingleByte(), longest);
    const auto others = [&names](const std::string& line) { return names.Others(Entry{line, line}); };
    EXPECT_EQ(others(" " + std::string(27 * longest - 1, 'a')), Lines{std::string(27 * longest - 1, 'a')});
    EXPECT_EQ(others(" " + std::string(27 * longest, 'a')), Lines{});
}
