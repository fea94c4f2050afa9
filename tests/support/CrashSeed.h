#pragma once

#include <cstdio>
#include <cstdlib>
#include <random>

// The seed of a test's kills: the one QUORVANE_CRASH_SEED names, to repeat
// a run, or a new one. Printed either way, so that a failure can be repeated.
inline unsigned CrashSeed()
{
    const char* given = std::getenv("QUORVANE_CRASH_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device()();
    std::printf("seed %u (QUORVANE_CRASH_SEED=%u repeats it)\n", seed, seed);
    return seed;
}
