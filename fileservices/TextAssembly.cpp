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
    if (Filled == Buffer.size())
        Buffer.resize(std::min(Size, std::max(FirstPiece, 2 * Filled)));
    return {Buffer.data() + Filled, Buffer.size() - Filled};
}

void TextAssembly::AcceptRead(size_t bytesRead)
{
    const size_t from = Filled;
    Filled += bytesRead;
    if (const size_t zero = ZeroAt(from); zero != std::string_view::npos) {
        Filled = Zero == EndingZero::Kept ? zero + 1 : zero;
        Complete = true;
    } else if (bytesRead == 0 && !Sizeless) {
        const size_t lastBreak = std::string_view(Buffer.data(), Filled).find_last_of("\r\n");
        Filled = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
        Complete = true;
    } else if (bytesRead == 0) {
        Complete = true;
    }
}

size_t TextAssembly::ZeroAt(size_t from) const
{
    const std::string_view text(Buffer.data(), Filled);
    const bool utf16 = text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
    if (!utf16)
        return text.find('\0', from);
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
