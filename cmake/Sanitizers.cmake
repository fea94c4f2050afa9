# Builds for finding faults rather than for use: the whole project under
# AddressSanitizer and UndefinedBehaviorSanitizer, and, with clang, the
# libFuzzer targets in fuzz/ on top of them.
if(QUORVANE_SANITIZE OR QUORVANE_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(QUORVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QUORVANE_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
    endif()
    if(NOT BUILD_TESTING)
        message(FATAL_ERROR "QUORVANE_FUZZ needs BUILD_TESTING for the tests' support library")
    endif()
    # Coverage for the fuzzers in every library they link.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
