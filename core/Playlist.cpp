/*
 * Turns a playlist's bytes into text and walks it line by line. DecodedPlaylist takes the whole
 * text, DecodedStart its first piece; both let EncodingOf choose the encoding while the mark is
 * still there, then drop the mark. LineReader cuts the text, or the pieces as they come, into
 * lines, and the Entries iterator stops at those IsEntry accepts. A line may view the current
 * piece or the reader's own buffer, so with pieces it holds only until the next call of Next.
 */
#include "core/Playlist.h"

#include "fileservices/ByteSearch.h"
#include "fileservices/PathNames.h"
#include "fileservices/UnicodeText.h"

#include <algorithm>
#include <cctype>

std::string_view LineWithoutMark(std::string_view line)
{
    return line.starts_with(Utf8Mark) ? line.substr(Utf8Mark.size()) : line;
}

// Without a zero byte, find gives npos and substr keeps the whole text.
LineReader::LineReader(std::string_view text, LineEnd ends)
    : Rest(ends == LineEnd::Breaks ? text.substr(0, text.find('\0')) : text), Ends(ends)
{
}

LineReader::LineReader(std::string_view first, TextPieces& rest, size_t longest, LineEnd ends)
    : Rest(first), Pieces(&rest), Longest(longest), Ends(ends)
{
}

void LineReader::KeepPart(std::string_view part)
{
    Held.append(part);
    // Cut back now and then, so that keeping costs little per byte.
    if (Held.size() > Longest && Held.size() - Longest >= Longest) {
        // With Longest at 100, Held reaches at least 200 bytes before it is cut back to its last
        // 100; Next trims any excess that remains at the line's end.
        Held.erase(0, Held.size() - Longest);
        WasCut = true;
    }
}

bool LineReader::Next(std::string_view& line)
{
    WasCut = false;
    Held.clear();
    bool astride = false; // the line began in an earlier piece
    for (;;) {
        if (AfterCr && !Rest.empty()) {
            if (Rest.front() == '\n')
                Rest.remove_prefix(1);
            AfterCr = false;
        }
        if (Rest.empty() && Pieces && !(Rest = Pieces->Next()).empty())
            continue;
        if (Rest.empty()) {
            // Later calls then return false without asking for more pieces. A text that ended in a
            // break has nothing astride here, so no empty line follows it.
            Pieces = nullptr;
            if (!astride)
                return false;
            line = Held;
            break;
        }
        const bool breaks = Ends == LineEnd::Breaks;
        const size_t end = breaks ? FirstOfTwo(Rest, '\r', '\n') : Rest.find('\0');
        // A part without a break may go on in the next piece, so it can be returned as a plain
        // view only when no pieces are left and nothing is held.
        if (end == std::string_view::npos && !Pieces && !astride) {
            line = Rest;
            Rest = {};
            break;
        }
        const std::string_view part = Rest.substr(0, end);
        Rest.remove_prefix(part.size());
        if (!Rest.empty()) {
            const bool crLf = breaks && Rest.starts_with("\r\n");
            AfterCr = breaks && Rest.front() == '\r' && !crLf;
            Rest.remove_prefix(crLf ? 2 : 1);
        }
        if (end != std::string_view::npos && !astride) {
            line = part;
            break;
        }
        // For the pieces "ab" and "c\n", the first pass holds "ab" and the second makes it "abc".
        KeepPart(part);
        astride = true;
        if (end != std::string_view::npos) {
            line = Held;
            break;
        }
    }
    if (line.size() > Longest) {
        line.remove_prefix(line.size() - Longest);
        WasCut = true;
    }
    return true;
}

bool IsEntry(std::string_view line)
{
    return !line.empty() && line.front() != '#';
}

std::string_view EntryFileName(std::string_view entry, const CodePage& codePage) { return LastName(entry, codePage); }

Entries::Iterator& Entries::Iterator::operator++()
{
    // Skipped lines count too, and the mark comes off before the test, so a marked "#" line is no
    // entry.
    for (std::string_view line; Lines.Next(line);)
        if (++LineCount, line = LineWithoutMark(line); IsEntry(line)) {
            Current = {line, EntryFileName(line, *Code), Lines.Cut(), LineCount};
            return *this;
        }
    Ended = true;
    return *this;
}

bool IsStreamAddress(std::string_view line)
{
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return false;
    line.remove_prefix(start);
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const size_t schemeEnd = line.find("://");
    // One letter before ":" is a drive.
    if (schemeEnd < 2 || schemeEnd == std::string_view::npos || !isLetter(line[0]))
        return false;
    const std::string_view scheme = line.substr(0, schemeEnd);
    const bool schemeChars = std::all_of(scheme.begin(), scheme.end(), [&](char c) {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-';
    });
    // The length is tested first because std::equal reads as many characters of "file" as the
    // scheme has.
    const bool file = scheme.size() == 4
        && std::equal(scheme.begin(), scheme.end(), "file",
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return schemeChars && !file;
}

size_t EntryCount(std::string_view text, LineEnd ends)
{
    size_t entries = 0;
    LineReader lines(text, ends);
    for (std::string_view line; lines.Next(line);)
        entries += IsEntry(LineWithoutMark(line));
    return entries;
}

namespace {

bool IsUtf16(std::string_view bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

// The encoding of a text whose bytes begin so, read from `path`.
PlaylistEncoding EncodingOf(std::string_view start, std::string_view path)
{
    // The UTF-16 mark is tested before the name, so it wins even in a ".m3u8" file.
    if (IsUtf16(start))
        return PlaylistEncoding::Utf16;
    constexpr std::string_view Utf8Extension = ".m3u8";
    const bool utf8Name = path.size() >= Utf8Extension.size()
        && std::equal(Utf8Extension.begin(), Utf8Extension.end(), path.end() - Utf8Extension.size(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return start.starts_with(Utf8Mark) || utf8Name ? PlaylistEncoding::Utf8 : PlaylistEncoding::CodePage;
}

std::string Utf16Text(std::string_view bytes) { return Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE'); }

} // namespace

PlaylistText DecodedPlaylist(std::string bytes, std::string_view path)
{
    const PlaylistEncoding encoding = EncodingOf(bytes, path);
    if (encoding == PlaylistEncoding::Utf16)
        return {Utf16Text(bytes), encoding};
    if (bytes.starts_with(Utf8Mark))
        bytes.erase(0, Utf8Mark.size());
    return {std::move(bytes), encoding};
}

PlaylistEncoding DecodedStart(std::string_view& first, std::string_view path, std::string& converted)
{
    const PlaylistEncoding encoding = EncodingOf(first, path);
    // The assignment runs right to left: `converted` takes the new text, then `first` views it, so
    // `converted` must stay alive and unchanged while `first` is read.
    if (encoding == PlaylistEncoding::Utf16)
        first = converted = Utf16Text(first);
    else if (first.starts_with(Utf8Mark))
        first.remove_prefix(Utf8Mark.size());
    return encoding;
}
