# Helpers for the test programs.
#
# tessarine_add_unit_test(NAME sources...)
#   An in-process GoogleTest program linking the plug-in's shared code (no second JUCE build).
#   It starts with HOME in a fresh temporary folder and the JUCE message manager on the main thread.
#
# tessarine_add_dsp_test(NAME sources...)
#   A GoogleTest program on the signal-processing library alone: no JUCE, no display.
#
# tessarine_discover_tests(NAME [WITHOUT_DISPLAY])
#   Registers the GoogleTest cases of a test program with CTest. Unless the program never opens
#   the display, its cases need the test display's settings manager (tests/support).

include(${PROJECT_SOURCE_DIR}/cmake/TessarineSharedCodeSettings.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TessarineTestSupport.cmake)

function(tessarine_discover_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 arg WITHOUT_DISPLAY "" "")
    set(properties TIMEOUT 600)
    if(NOT arg_WITHOUT_DISPLAY)
        list(APPEND properties FIXTURES_REQUIRED TestDisplaySettings)
    endif()
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

function(tessarine_add_unit_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ${TESSARINE_PLUGIN} tessarine_shared_code_settings tessarine_unit_test_main
        tessarine_sanitizer_defaults GTest::gtest)
    tessarine_discover_tests(${name})
endfunction()

function(tessarine_add_dsp_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE tessarine_dsp tessarine_sanitizer_defaults GTest::gtest_main)
    tessarine_discover_tests(${name} WITHOUT_DISPLAY)
endfunction()
