#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What a text read keeps of the zero byte that ended it: its first one, or
// the first of its first zero character where it is UTF-16.
enum class EndingZero {
    Dropped, // nothing: players take it for the text's end
    Kept,    // the byte, last, so that a reader that refuses a text holding one tells it from the file's end
    None,    // no zero byte ends the text, but a UTF-16 one's zero character: zeros part a list's entries
};

// A file's text as every system's file services read it: in pieces, into a
// buffer that grows with what arrives, so that the size found at opening
// only bounds the text and never decides what memory it takes. The text
// ends at the first zero byte, or where it begins with a UTF-16 byte-order
// mark at its first zero character; the reader may keep that zero's first
// byte at the text's end. A file that gives less than its size at opening
// loses its last line, which may have been cut.
class TextAssembly {
public:
    explicit TextAssembly(size_t sizeAtOpening, EndingZero zero = EndingZero::Dropped)
        : Size(sizeAtOpening), Zero(zero)
    {
    }

    // The text of a pipe or a device, which has no size: all it gives up to
    // its end, its last line whole.
    static TextAssembly ToItsEnd(EndingZero zero = EndingZero::Dropped);

    // Where the next read puts its bytes; empty once the text is complete.
    // Throws std::bad_alloc when the buffer can't grow.
    std::span<char> BufferForNextRead();

    // Takes the bytes that read put at the start of that buffer; none means
    // the file ended.
    void AcceptRead(size_t bytesRead);

    std::string Text() &&;

    // The bytes accepted since the last call that are sure to be text, so
    // that the buffer holds no more than what is still in doubt: those up
    // to the last line break, or all of a pipe's; a UTF-16 text only once
    // it is complete, and the first bytes only once they tell a byte-order
    // mark. Valid until the next read.
    std::string_view Ready();

    // Where the zero byte that ended a text stands, counted from the text's
    // first byte, where bytes other than zeros came after it in the read
    // that brought it; nothing otherwise, and for UTF-16, whose zero
    // character is its end.
    std::optional<uint64_t> ZeroBeforeText() const { return ZeroBeforeMore; }

private:
    // The text began with a UTF-16 byte-order mark.
    bool IsUtf16() const;
    // Where the text ends among its bytes from `from` on; npos where it goes on.
    size_t ZeroAt(size_t from) const;

    size_t Size;
    EndingZero Zero;
    bool Sizeless = false;
    std::string Buffer;
    size_t Filled = 0;
    bool Complete = false;
    size_t Taken = 0;   // of the buffer's bytes, by Ready
    bool Moved = false; // bytes were taken out of the buffer's front
    uint64_t Erased = 0; // the bytes taken out of the buffer's front
    std::optional<uint64_t> ZeroBeforeMore;
};

// A text as the file services read it, from its file's reads: whole, or
// piece by piece as they come, so that a pipe that never ends takes no
// more memory than its longest line.
class TextPieces {
public:
    // read(buffer) fills the buffer's start and says how much, none at the
    // file's end, or throws FileOpenError; outOfMemory throws it for a
    // buffer that can't grow.
    using Reader = std::function<size_t(std::span<char>)>;
    TextPieces(TextAssembly text, Reader read, std::function<void()> outOfMemory)
        : Text(std::move(text)), Read(std::move(read)), OutOfMemory(std::move(outOfMemory))
    {
    }

    // The text's next piece, valid until the next call; empty at its end.
    std::string_view Next();

    // The rest of the text, whole.
    std::string Whole() &&;

    // As TextAssembly::ZeroBeforeText, once the text is read.
    std::optional<uint64_t> ZeroBeforeText() const { return Text.ZeroBeforeText(); }

private:
    TextAssembly Text;
    Reader Read;
    std::function<void()> OutOfMemory;
};
