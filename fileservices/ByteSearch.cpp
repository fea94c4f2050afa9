#include "fileservices/ByteSearch.h"

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr size_t Block = 16;

#ifdef __SSE2__
__m128i BlockAt(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// One bit for each of the 16 bytes at `at` that is one of the bytes each
// given 16 times.
unsigned Matches(const char* at, __m128i a, __m128i b)
{
    const __m128i bytes = BlockAt(at);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b))));
}

unsigned Matches(const char* at, __m128i a, __m128i b, __m128i c)
{
    return Matches(at, a, b) | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(BlockAt(at), c)));
}
#endif

} // namespace

// A text of a block or more ends in a block that overlaps the one before,
// its bytes already looked at left out, so that no byte is looked at alone.

size_t FirstOfTwo(std::string_view text, char a, char b)
{
#ifdef __SSE2__
    if (text.size() >= Block) {
        const __m128i wantedA = _mm_set1_epi8(a), wantedB = _mm_set1_epi8(b);
        size_t at = 0;
        for (; at + Block <= text.size(); at += Block)
            if (const unsigned matches = Matches(text.data() + at, wantedA, wantedB))
                return at + static_cast<size_t>(std::countr_zero(matches));
        if (at == text.size())
            return std::string_view::npos;
        const size_t last = text.size() - Block;
        const unsigned matches = Matches(text.data() + last, wantedA, wantedB) & ~((1u << (at - last)) - 1);
        return matches ? last + static_cast<size_t>(std::countr_zero(matches)) : std::string_view::npos;
    }
#endif
    for (size_t at = 0; at < text.size(); ++at)
        if (text[at] == a || text[at] == b)
            return at;
    return std::string_view::npos;
}

size_t LastOfThree(std::string_view text, char a, char b, char c)
{
#ifdef __SSE2__
    if (text.size() >= Block) {
        const __m128i wantedA = _mm_set1_epi8(a), wantedB = _mm_set1_epi8(b), wantedC = _mm_set1_epi8(c);
        size_t end = text.size();
        for (; end >= Block; end -= Block)
            if (const unsigned matches = Matches(text.data() + end - Block, wantedA, wantedB, wantedC))
                return end - Block + static_cast<size_t>(std::bit_width(matches)) - 1;
        if (end == 0)
            return std::string_view::npos;
        const unsigned matches = Matches(text.data(), wantedA, wantedB, wantedC) & ((1u << end) - 1);
        return matches ? static_cast<size_t>(std::bit_width(matches)) - 1 : std::string_view::npos;
    }
#endif
    for (size_t end = text.size(); end > 0; --end)
        if (text[end - 1] == a || text[end - 1] == b || text[end - 1] == c)
            return end - 1;
    return std::string_view::npos;
}
