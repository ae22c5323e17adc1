# Fuzzing builds: TESSARINE_BUILD_FUZZERS=ON compiles every target, JUCE included, with clang's
# coverage instrumentation for libFuzzer and AddressSanitizer, and builds the fuzz targets of
# tests/presets/fuzz. It is a build folder of its own, configured with clang.
option(TESSARINE_BUILD_FUZZERS "Build the libFuzzer targets (configure with clang)" OFF)

if(TESSARINE_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TESSARINE_BUILD_FUZZERS needs clang (for example CXX=clang++-14)")
    endif()
    if(TESSARINE_LTO OR TESSARINE_BUILD_TESTS OR NOT TESSARINE_SANITIZER STREQUAL "")
        message(FATAL_ERROR "TESSARINE_BUILD_FUZZERS is a build of its own: no LTO, tests or other sanitizers")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
endif()
