#pragma once

#include "fileservices/FileServices.h"

#include <cstddef>
#include <span>
#include <string>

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

private:
    // Where the text ends among its bytes from `from` on; npos where it goes on.
    size_t ZeroAt(size_t from) const;

    size_t Size;
    EndingZero Zero;
    bool Sizeless = false;
    std::string Buffer;
    size_t Filled = 0;
    bool Complete = false;
};
