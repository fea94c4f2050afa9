#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzzer when a property fails, so that libFuzzer keeps the input.
inline void Check(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}
