#pragma once

// Searches of a text for any of a few bytes, which the playlist's lines and
// names ask for at every entry: 16 bytes at a time where the processor
// compares so (SSE2), where std::string_view's find_first_of would call
// memchr once for each byte of the text.

#include <cstddef>
#include <string_view>

// Where the first byte that is `a` or `b` stands; npos where none is.
size_t FirstOfTwo(std::string_view text, char a, char b);

// Where the last byte that is `a`, `b` or `c` stands; npos where none is.
size_t LastOfThree(std::string_view text, char a, char b, char c);
