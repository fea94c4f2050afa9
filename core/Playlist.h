#pragma once

#include "fileservices/CodePage.h"
#include "fileservices/TextAssembly.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

// What ends a playlist's lines: line breaks, or zero bytes, as find -print0
// and xargs -0 part names.
enum class LineEnd { Breaks, ZeroBytes };

// The lines of a text one at a time, views into it, so that a long playlist
// needs no list of them all beside its text. CR LF, a lone LF and a lone CR
// each end a line; a break at the very end adds no empty line; a zero byte
// ends the text. Where zero bytes end the lines, they alone do, the same way.
class LineReader {
public:
    explicit LineReader(std::string_view text, LineEnd ends = LineEnd::Breaks);

    // The lines of a text as it comes: `first`, then the pieces after it,
    // which end where the text does. A line longer than `longest` bytes is
    // kept by its last `longest` alone, so that an endless one takes no
    // endless memory.
    LineReader(std::string_view first, TextPieces& rest, size_t longest, LineEnd ends = LineEnd::Breaks);

    // Takes the next line; false at the end of the text.
    bool Next(std::string_view& line);

    // The line taken last was longer than the reader keeps.
    bool Cut() const { return WasCut; }

private:
    // Keeps a part of a line that goes on past its piece, until the line ends.
    void KeepPart(std::string_view part);

    std::string_view Rest;
    TextPieces* Pieces = nullptr;
    size_t Longest = SIZE_MAX;
    std::string Held; // a line astride pieces
    bool WasCut = false;
    bool AfterCr = false; // a CR ended the last piece: a LF that starts the next is the same break
    LineEnd Ends;
};

// A line that names a file: not empty, and not starting with "#".
bool IsEntry(std::string_view line);

// A line as its entry reads it: without the UTF-8 mark it may begin with,
// which lists joined into one keep at the start of each one's first line.
std::string_view LineWithoutMark(std::string_view line);

// What follows an entry's last "\", "/" or ":", the whole entry when it has
// none: the last segment of a "file:" address too, its escapes as they
// stand. The second byte of a double-byte character is never a separator.
std::string_view EntryFileName(std::string_view entry, const CodePage& codePage);

// How a playlist's bytes are its text.
enum class PlaylistEncoding {
    CodePage, // the system's 8-bit text, unless the list says otherwise
    Utf8,     // by its name (".m3u8") or its byte-order mark
    Utf16,    // by its byte-order mark; its text is held as UTF-8
};

struct PlaylistText {
    std::string Text;
    PlaylistEncoding Encoding = PlaylistEncoding::CodePage;
    LineEnd Ends = LineEnd::Breaks;
};

// The playlist's text from its bytes as read from `path`: a UTF-8 mark is
// taken off, and a UTF-16 text is made UTF-8, up to its first zero
// character. Nothing else is guessed.
PlaylistText DecodedPlaylist(std::string bytes, std::string_view path);

// The same for the first piece of a playlist read as it comes: its mark is
// taken off, and a UTF-16 text, which comes whole, is made UTF-8 into
// `converted`, which `first` then views.
PlaylistEncoding DecodedStart(std::string_view& first, std::string_view path, std::string& converted);

// An entry of a playlist: its line as written, and the file name it lists.
struct Entry {
    std::string_view Line;
    std::string_view FileName;
    bool Cut = false;   // the line was too long to keep: only its end is here
    size_t LineNumber = 0; // counted from 1, every line of the text counting
};

// The line, blanks and tabs at both ends taken off, begins with a scheme and
// "://" other than "file://": a stream's address, as a radio's "http://".
bool IsStreamAddress(std::string_view line);

// The entries of a playlist's text in order, read as the loop asks for
// them: `for (const Entry entry : Entries(text, codePage))`, or from a text
// that comes in pieces, walked once. Every walk of a playlist goes through
// here, so that all of them agree on what an entry is and what it names.
class Entries {
public:
    Entries(std::string_view text, const CodePage& codePage, LineEnd ends = LineEnd::Breaks)
        : Text(text), Ends(ends), Code(codePage)
    {
    }
    // A line longer than `longest` bytes is an entry cut to its end.
    Entries(std::string_view first, TextPieces& rest, const CodePage& codePage, size_t longest,
        LineEnd ends = LineEnd::Breaks)
        : Text(first), Pieces(&rest), Longest(longest), Ends(ends), Code(codePage)
    {
    }

    class Iterator {
    public:
        Iterator(LineReader lines, const CodePage& codePage) : Lines(std::move(lines)), Code(&codePage) { ++*this; }

        const Entry& operator*() const { return Current; }
        Iterator& operator++();
        bool operator==(std::default_sentinel_t) const { return Ended; }

    private:
        LineReader Lines;
        const CodePage* Code;
        size_t LineCount = 0;
        Entry Current;
        bool Ended = false;
    };

    Iterator begin() const
    {
        return {Pieces ? LineReader(Text, *Pieces, Longest, Ends) : LineReader(Text, Ends), Code};
    }
    std::default_sentinel_t end() const { return {}; }

private:
    std::string_view Text;
    TextPieces* Pieces = nullptr;
    size_t Longest = SIZE_MAX;
    LineEnd Ends;
    // A copy: a code page made in the loop's own line would be gone before the loop.
    const CodePage Code;
};

// How many entries the text holds, as Entries walks them, without the file
// names they list: the digits of the count ask for it before the run.
size_t EntryCount(std::string_view text, LineEnd ends = LineEnd::Breaks);
