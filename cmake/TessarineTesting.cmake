# Helpers for the test programs.
#
# tessarine_add_unit_test(NAME sources...)
#   An in-process GoogleTest program linking the plug-in's shared code (no second JUCE build).
#   It starts with HOME in a fresh temporary folder and the JUCE message manager on the main thread.
#
# tessarine_add_host_test(NAME sources...)
#   A GoogleTest program that loads the built VST3 bundle through JUCE's hosting classes.

set(TESSARINE_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_processors juce_audio_plugin_client)

# The compile settings under which the shared code was built, so that tests see the same JUCE.
add_library(tessarine_shared_code_settings INTERFACE)
foreach(module IN LISTS TESSARINE_JUCE_MODULES)
    target_compile_definitions(tessarine_shared_code_settings INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
    target_include_directories(tessarine_shared_code_settings INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
target_compile_definitions(tessarine_shared_code_settings INTERFACE
    $<TARGET_PROPERTY:${TESSARINE_PLUGIN},COMPILE_DEFINITIONS>)
target_include_directories(tessarine_shared_code_settings INTERFACE
    $<TARGET_PROPERTY:${TESSARINE_PLUGIN},INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>)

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
