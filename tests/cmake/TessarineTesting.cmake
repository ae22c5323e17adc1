# Helpers for the test programs.
#
# tessarine_add_unit_test(NAME sources...)
#   An in-process GoogleTest program linking the plug-in's shared code (no second JUCE build).
#   It starts with HOME in a fresh temporary folder and the JUCE message manager on the main thread.
#
# tessarine_add_host_test(NAME sources...)
#   A GoogleTest program that loads the built VST3 bundle through JUCE's hosting classes.

include(${CMAKE_CURRENT_LIST_DIR}/TessarineSharedCodeSettings.cmake)

function(tessarine_add_unit_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ${TESSARINE_PLUGIN} tessarine_shared_code_settings tessarine_unit_test_main
        tessarine_sanitizer_defaults GTest::gtest)
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

function(tessarine_add_host_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE tessarine_test_host GTest::gtest)
    add_dependencies(${name} ${TESSARINE_PLUGIN}_VST3)
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
