# How many jobs the builds and the test runs take, which cmake --build and
# ctest read from the environment: CMAKE_BUILD_PARALLEL_LEVEL where set,
# else one for each processor, and CTEST_PARALLEL_LEVEL where set, else as
# many as the builds. Sourced from the top of the tree.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
