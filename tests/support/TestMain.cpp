// The suites' main: what the command a test runs keeps in its cache goes to
// a throwaway folder, not to the user's.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
    const TempFolder cache;
    setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
#endif
    return RUN_ALL_TESTS();
}
