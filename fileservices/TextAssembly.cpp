/*
 * Collects a text from reads of any length and decides where it ends. The caller alternates
 * BufferForNextRead and AcceptRead until the buffer comes back empty, and may call Ready in
 * between to take finished text early; TextPieces runs that loop over its reader. Filled counts
 * the bytes held in the buffer, and Taken those of them already given out.
 */
#include "fileservices/TextAssembly.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// The first piece; after it the buffer doubles, so that a long file takes
// few reads and the buffer never holds much more than twice what was read.
constexpr size_t FirstPiece = 64 * 1024;

} // namespace

TextAssembly TextAssembly::ToItsEnd(EndingZero zero)
{
    TextAssembly text(SIZE_MAX, zero);
    text.Sizeless = true;
    return text;
}

std::span<char> TextAssembly::BufferForNextRead()
{
    if (Complete || Filled == Size)
        return {};
    // What Ready gave out leaves the buffer, which keeps its room.
    if (Taken != 0) {
        const size_t room = Buffer.size();
        Buffer.erase(0, Taken);
        Erased += Taken;
        Filled -= Taken;
        // Size and Filled both count from the buffer's front, so both shrink: Size 100, Filled 60
        // and Taken 50 become 50, 10 and 0, with 40 bytes still to come. A sizeless text keeps
        // SIZE_MAX as its bound.
        Size -= Sizeless ? 0 : Taken;
        Buffer.resize(std::min(room, Size));
        Taken = 0;
        Moved = true;
    }
    // A text of 200000 bytes gets a buffer of 65536, then 131072, then 200000.
    if (Filled == Buffer.size())
        Buffer.resize(std::min(Size, std::max(FirstPiece, 2 * Filled)));
    return {Buffer.data() + Filled, Buffer.size() - Filled};
}

void TextAssembly::AcceptRead(size_t bytesRead)
{
    const size_t from = Filled;
    Filled += bytesRead;
    // The zero is looked for before the size is compared, since the read that reaches the size may
    // also bring the zero that ends the text sooner.
    if (const size_t zero = ZeroAt(from); zero != std::string_view::npos) {
        const std::string_view after(Buffer.data() + zero, Filled - zero);
        if (!IsUtf16() && after.find_first_not_of('\0') != std::string_view::npos)
            ZeroBeforeMore = Erased + zero;
        Filled = Zero == EndingZero::Kept ? zero + 1 : zero;
        Complete = true;
    } else if (Filled == Size) {
        Complete = true;
    } else if (bytesRead == 0 && !Sizeless) {
        // "a\nbc" is cut to "a\n"; with no break left in the buffer, nothing of it is kept.
        const size_t lastBreak = std::string_view(Buffer.data(), Filled).find_last_of("\r\n");
        Filled = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
        Complete = true;
    } else if (bytesRead == 0) {
        Complete = true;
    }
}

bool TextAssembly::IsUtf16() const
{
    const std::string_view text(Buffer.data(), Filled);
    return !Moved && (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"));
}

size_t TextAssembly::ZeroAt(size_t from) const
{
    const std::string_view text(Buffer.data(), Filled);
    if (!IsUtf16())
        return Zero == EndingZero::None ? std::string_view::npos : text.find('\0', from);
    // A zero character may be split between two reads, so the search steps back to an even offset:
    // from 5 it starts at 4.
    for (size_t unit = from & ~size_t(1); unit + 1 < text.size(); unit += 2)
        if (text[unit] == '\0' && text[unit + 1] == '\0')
            return unit;
    return std::string_view::npos;
}

std::string TextAssembly::Text() &&
{
    Buffer.resize(Filled);
    return std::move(Buffer);
}

std::string_view TextAssembly::Ready()
{
    const std::string_view text(Buffer.data(), Filled);
    if (!Moved && Taken == 0 && !Complete
        && (Filled < 3 || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")))
        return {};
    const size_t lastBreak = text.find_last_of("\r\n");
    // While a sized text is incomplete, its last line is held back, because AcceptRead may still
    // drop it: of "a\nbc" only "a\n" goes out. Where no new break has come, end stays at Taken and
    // the piece is empty.
    const size_t end = Complete || Sizeless ? Filled
        : lastBreak == std::string_view::npos || lastBreak < Taken ? Taken
                                                                     : lastBreak + 1;
    const std::string_view ready = text.substr(Taken, end - Taken);
    Taken = end;
    return ready;
}

std::string_view TextPieces::Next()
{
    try {
        for (;;) {
            if (const std::string_view ready = Text.Ready(); !ready.empty())
                return ready;
            const std::span<char> buffer = Text.BufferForNextRead();
            // An empty piece alone doesn't mean the end, as a long line may need more reads; only
            // an empty buffer does.
            if (buffer.empty())
                return {};
            Text.AcceptRead(Read(buffer));
        }
    } catch (const std::bad_alloc&) {
        // Should the handler return instead of throwing, the caller gets an empty piece, the same
        // as at the text's end.
        OutOfMemory();
    }
    return {};
}

std::string TextPieces::Whole() &&
{
    try {
        // Ready is not called here, so nothing leaves the buffer between reads and it grows to
        // hold the text.
        for (auto buffer = Text.BufferForNextRead(); !buffer.empty(); buffer = Text.BufferForNextRead())
            Text.AcceptRead(Read(buffer));
        return std::move(Text).Text();
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
    return {};
}
